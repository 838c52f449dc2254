#pragma once

#include <QGroupBox>

#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The "快速定位" box above a list: labelled search boxes, then the buttons
// that run the search, left-aligned in a row, or in more rows where one would
// not fit on a laptop screen.
class SearchStrip final : public QGroupBox {
    Q_OBJECT
public:
    explicit SearchStrip(QWidget* parent);

    void addLabelled(const QString& label, QWidget* field);
    QLineEdit* addEdit(const QString& label, const QString& objectName, const QString& text = {});
    // Enter in a search box moves on instead of pressing the button.
    QPushButton* addButton(const QString& caption, const QString& objectName);
    // Lays out what was added, in the order added; call once the strip is complete.
    void finish();

private:
    // A label with its box, or a button: never split between rows.
    std::vector<std::vector<QWidget*>> pieces_;
    QVBoxLayout* rows_;
};
