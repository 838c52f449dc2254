/*
 * Computes the end dates of billing periods from a payment cycle, a payday and a start date, and
 * steps a "yyyymm" settlement month back. NextDueDate and AdvanceDueDate share advance, which adds
 * the cycle's months and places the result on the payday in that month; only the check-in form
 * takes one month off when the start comes before the payday. The one-month and six-month forms
 * pass their result through monthEndRule.
 */
#include "due_dates.h"

#include "util/date_text.h"

namespace billing {

namespace {

QDate advance(const QString& cycle, const Payday& payday, QDate from, bool beforePaydayShortens) {
    const std::optional<int> n = CycleMonths(cycle);
    if (!n || !from.isValid())
        return {};
    int months = *n;
    if (beforePaydayShortens) {
        // With a month-end payday every start except the last day of its month counts as before
        // the payday; "00" has stated day 0, so no start counts as before it. Example: payday 10,
        // monthly cycle, start 5 March gives 0 months and 10 March, start 15 March gives 10 April.
        const int due = payday.isMonthEnd() ? from.daysInMonth() : payday.statedDay();
        if (from.day() < due)
            months -= 1;
    }
    // A year cycle adds whole years, which keep month and day with 29 February
    // falling back to the 28th: the same as adding 12 * Y clamped months.
    return payday.in(from.addMonths(months));
}

// Example: from 31 January with a month-end payday, the result 31 January becomes the last day of
// February.
QDate monthEndRule(QDate from, QDate result) {
    if (from.isValid() && from.day() == from.daysInMonth())
        return util::lastDayOfMonth(result.addMonths(1));
    return result;
}

} // namespace

QDate NextDueDate(const QString& cycle, const Payday& payday, QDate from) {
    return advance(cycle, payday, from, true);
}

QDate AdvanceDueDate(const QString& cycle, const Payday& payday, QDate from) {
    return advance(cycle, payday, from, false);
}

QDate NextMonthDueDate(const Payday& payday, QDate from) {
    if (!from.isValid())
        return {};
    QDate month = from;
    // Example: payday 10, a start on 9 May stays in May (10 May), a start on 10 May moves to 10
    // June.
    if (!payday.isMonthEnd() && from.day() >= payday.statedDay())
        month = from.addMonths(1);
    return monthEndRule(from, payday.in(month));
}

QDate HalfYearDueDate(const Payday& payday, QDate from) {
    if (!from.isValid())
        return {};
    // A month-end payday adds only five months and then takes that month's last day, so a start on
    // 15 January ends on 30 June.
    const QDate result = payday.isMonthEnd() ? util::lastDayOfMonth(from.addMonths(5))
                                             : payday.in(from.addMonths(6));
    return monthEndRule(from, result);
}

QString PrevPeriodMonth(const QString& yyyymm, const QString& cycle, bool perCycle) {
    const QDate month = monthStart(yyyymm);
    if (!month.isValid())
        return {};
    // Example: "202403" with a quarterly cycle per cycle gives "202312", and without perCycle
    // gives "202402".
    const std::optional<int> n = perCycle ? CycleMonths(cycle) : std::nullopt;
    return monthKey(month.addMonths(-n.value_or(1)));
}

} // namespace billing
