/*
 * Prices a billing period under a room's ladder of rent steps. EscalatedRent chooses the step by
 * the period end and hands it to StepRent, which either charges the whole period at that step's
 * rent for the cycle's months, or, when the period starts before the step date, splits it with
 * MonthsAndDays into a part at the old rent and a part at the new one. RentSplit::values names the
 * columns the split is stored in.
 */
#include "escalation.h"

#include "payment_cycle.h"

namespace billing {

namespace {

constexpr int kDaysPerMonth = 30;

// A step without a date counts from the earliest date there is.
QDate stepDate(const RentStep& step) {
    return step.from.isValid() ? step.from : QDate(1899, 12, 30);
}

// Gives the 1-based index of the last enabled step; 0 when the ladder is empty or no step is
// enabled.
int highestEnabled(const RoomSteps& room) {
    for (int k = static_cast<int>(room.steps.size()); k >= 1; --k)
        if (room.steps[static_cast<std::size_t>(k - 1)].enabled)
            return k;
    return 0;
}

} // namespace

MonthsDays MonthsAndDays(QDate earlier, QDate later) {
    // Example: 20 January to 5 March is 2 months by the calendar; since 5 is below 20 this becomes
    // 1 month and 28 + 5 - 20 = 13 days in a non-leap year.
    const int months = 12 * (later.year() - earlier.year()) + later.month() - earlier.month();
    if (later.day() < earlier.day()) {
        // A start day that the month before `later` lacks (31 January to
        // 1 March) would give negative days; the span is whole months then.
        const int prevMonthDays = later.addMonths(-1).daysInMonth();
        return {months - 1, qMax(0, prevMonthDays + later.day() - earlier.day())};
    }
    if (later.day() == earlier.day())
        return {months, 1};
    return {months, later.day() - earlier.day()};
}

// The step date goes in as a QDate and the rents as yuan; the month and day counts go in
// unchanged.
std::vector<std::pair<QString, QVariant>> RentSplit::values() const {
    return {
        {QStringLiteral("dz_sjd"), stepDate},         {QStringLiteral("dz_oldzj"), oldRent.yuan()},
        {QStringLiteral("dz_newzj"), newRent.yuan()}, {QStringLiteral("dz_month1"), before.months},
        {QStringLiteral("dz_day1"), before.days},     {QStringLiteral("dz_month2"), after.months},
        {QStringLiteral("dz_day2"), after.days}};
}

StepCharge StepRent(int k, const RoomSteps& room, const QString& cycle, QDate periodEnd,
                    QDate periodStart) {
    // k must lie between 1 and the number of steps; it is not checked here.
    const RentStep& step = room.steps[static_cast<std::size_t>(k - 1)];
    const QDate from = stepDate(step);
    const Money newRent = step.rent;
    if (periodStart < from) {
        // Step 1 has no step before it, so its old rent is the room's base rent.
        const Money oldRent =
            k == 1 ? room.baseRent : room.steps[static_cast<std::size_t>(k - 2)].rent;
        RentSplit split{from, oldRent, newRent, MonthsAndDays(periodStart, from),
                        MonthsAndDays(from, periodEnd)};
        // The day at the step date and the day at the period end both count, hence the extra day.
        split.after.days += 1;
        // Example: old 1000, new 1200, before 1 month 10 days, after 0 months 21 days gives 1000 +
        // 1000 * 10 / 30 + 1200 * 21 / 30, about 2173.33.
        const double rent = split.before.months * oldRent.yuan() +
                            oldRent.yuan() * split.before.days / kDaysPerMonth +
                            split.after.months * newRent.yuan() +
                            newRent.yuan() * split.after.days / kDaysPerMonth;
        return {rent, split, std::nullopt};
    }
    const std::optional<int> n = CycleMonths(cycle);
    // A cycle without a month count, such as by the day, prices the period at 0 here.
    return {n ? newRent.yuan() * *n : 0.0, std::nullopt, newRent};
}

StepCharge EscalatedRent(const RoomSteps& room, const QString& cycle, QDate periodEnd,
                         QDate periodStart) {
    const int highest = highestEnabled(room);
    if (highest == 0)
        return {};
    if (periodEnd < stepDate(room.steps[0]))
        return {room.baseRent.yuan(), std::nullopt, room.baseRent};
    // Counts down from the highest enabled step to the first whose date is on or before the period
    // end, stopping at step 1 without looking at the enabled flags on the way.
    int k = highest;
    while (k > 1 && periodEnd < stepDate(room.steps[static_cast<std::size_t>(k - 1)]))
        --k;
    return StepRent(k, room, cycle, periodEnd, periodStart);
}

} // namespace billing
