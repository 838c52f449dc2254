/*
 * Implements a numeric line edit that checks its text when the focus leaves it, and a money
 * variant that only swaps the rule. value(), holdsNumber() and check() all go through the virtual
 * validity(), so MoneyEdit's amount rule governs each of them. A failed check warns through the
 * shared Prompt, emits rejected() and takes the focus back on a later event loop turn.
 */
#include "number_edit.h"

#include "guards.h"
#include "prompt.h"

#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QTimer>

NumberEdit::NumberEdit(Prompt& prompt, QWidget* parent) : QLineEdit(parent), prompt_(prompt) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(QStringLiteral("0"));
}

double NumberEdit::value() const {
    return holdsNumber() ? text().trimmed().toDouble() : 0.0;
}

void NumberEdit::setValue(double value) {
    // Fifteen significant digits in 'g' form drop trailing zeros, so 12.5 reads "12.5" and 100
    // reads "100".
    setText(QString::number(value, 'g', 15));
}

bool NumberEdit::holdsNumber() const {
    return validity().ok;
}

Outcome NumberEdit::validity() const {
    return guards::isNumber(text());
}

Outcome MoneyEdit::validity() const {
    return guards::isAmount(text());
}

void NumberEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // After the click that brought the focus has placed the cursor.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Switching to another window or opening a menu is not leaving the box.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    check();
}

void NumberEdit::check() {
    // The flag keeps a focus change while the warning is up from running a second check.
    if (checking_ || !isEnabled() || !isVisible() || isReadOnly())
        return;
    QScopedValueRollback guard(checking_, true);
    if (text().trimmed().isEmpty()) {
        setText(QStringLiteral("0"));
        return;
    }
    if (const Outcome ok = validity(); !ok) {
        prompt_.warning(ok.message);
        emit rejected();
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
    }
}
