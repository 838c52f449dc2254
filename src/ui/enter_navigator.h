#pragma once

#include <QObject>

class QWidget;

// Enter in a window moves the focus to the next field, as Tab does. Multi-line
// memos keep their Enter for new lines; buttons and lists keep theirs too.
class EnterNavigator final : public QObject {
    Q_OBJECT
public:
    // Works for every field of the window, also those added later; lives as
    // long as the window.
    static EnterNavigator* install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterNavigator(QWidget* window);
    QWidget* window_;
};
