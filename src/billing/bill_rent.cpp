#include "bill_rent.h"

#include "payment_cycle.h"

namespace billing {

RentDue billRent(const RoomRates& room, const QString& month, const QString& cycle) {
    if (cycle == monthlyCycle())
        return {room.rent, true};
    if (monthKey(room.paidUntil) != month)
        return {};
    return {room.rent * CycleMonths(cycle).value_or(0), true};
}

EscalatedBill escalatedBillRent(const RoomRates& room, const RoomSteps& steps, const QString& month,
                                const QString& cycle, const QString& billCycle, QDate periodEnd,
                                QDate periodStart) {
    const RentDue plain = billRent(room, month, cycle);
    // A month without rent stays without rent: the ladder prices the period
    // that this month's rent pays for, not one already paid.
    if (!plain.due || !steps.firstStepOn())
        return {plain.rent, std::nullopt};
    const StepCharge stepped = EscalatedRent(steps, billCycle, periodEnd, periodStart);
    const Money rent = Money::fromYuan(stepped.rent);
    return {rent != room.rent ? rent : plain.rent, stepped.split};
}

} // namespace billing
