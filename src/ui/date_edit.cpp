/*
 * Uses the QDateEdit minimum, 1900-01-01, as the empty state: the special value text shows it as a
 * blank, value() turns it into an invalid date, and setValue turns an invalid date back into it.
 * F2 with no modifiers sets the clock's today.
 */
#include "date_edit.h"

#include "clock.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace {
// The box's empty state: the smallest date, shown blank.
const QDate kEmpty(1900, 1, 1);
} // namespace

DateEdit::DateEdit(const Clock& clock, QWidget* parent) : QDateEdit(parent), clock_(clock) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(kEmpty);
    setSpecialValueText(QStringLiteral(" "));
    calendarWidget()->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    setToolTip(QStringLiteral("F2：今天"));
    setToday();
}

QDate DateEdit::value() const {
    return date() == kEmpty ? QDate() : date();
}

void DateEdit::setValue(const QDate& value) {
    setDate(value.isValid() ? value : kEmpty);
}

void DateEdit::setToday() {
    setDate(clock_.today());
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        setToday();
        return;
    }
    QDateEdit::keyPressEvent(event);
}
