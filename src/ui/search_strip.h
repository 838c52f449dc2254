#pragma once

#include <QGroupBox>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

// The "快速定位" box above a list: labelled search boxes, then the buttons
// that run the search, left-aligned in one row.
class SearchStrip final : public QGroupBox {
    Q_OBJECT
public:
    explicit SearchStrip(QWidget* parent);

    void addLabelled(const QString& label, QWidget* field);
    QLineEdit* addEdit(const QString& label, const QString& objectName, const QString& text = {});
    // Enter in a search box moves on instead of pressing the button.
    QPushButton* addButton(const QString& caption, const QString& objectName);
    // Keeps what was added to the left; call once the row is complete.
    void finish();

private:
    QHBoxLayout* row_;
};
