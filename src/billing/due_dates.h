#pragma once

#include "payment_cycle.h"

#include <QDate>
#include <QString>

namespace billing {

// Period ends. A cycle without a month count, or an invalid start, gives an
// invalid date. None of them looks at the contract end.

// End of the period that starts at `from` (check-in): a start before the payday
// reaches the payday N - 1 months on, any other start N months on.
QDate NextDueDate(const QString& cycle, const Payday& payday, QDate from);
// The payday one whole cycle after `from` (monthly settlement).
QDate AdvanceDueDate(const QString& cycle, const Payday& payday, QDate from);
// One-month variant of NextDueDate; from the last day of a month the result
// moves on to the last day of the month after.
QDate NextMonthDueDate(const Payday& payday, QDate from);
// Six-month variant with the same month-end rule.
QDate HalfYearDueDate(const Payday& payday, QDate from);

// The settlement month of the previous bill: one month back, or, per cycle,
// one whole cycle back (a cycle without a month count steps one month).
// An invalid month gives an empty text.
QString PrevPeriodMonth(const QString& yyyymm, const QString& cycle, bool perCycle);

} // namespace billing
