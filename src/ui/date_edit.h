#pragma once

#include <QDateEdit>

class Clock;

// A date box: yyyy-MM-dd, a calendar pop-up, F2 for today. A box may be left
// empty (an invalid date), shown blank.
class DateEdit final : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(const Clock& clock, QWidget* parent = nullptr);

    // Invalid when the box is empty.
    QDate value() const;
    // An invalid date empties the box.
    void setValue(const QDate& date);
    void setToday();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const Clock& clock_;
};
