#pragma once

#include "money.h"

#include <QString>
#include <array>
#include <vector>

// The twelve-month strip of one room in "应收已收表": which months of the
// analysed year are covered, and by what, worked out in memory from the
// tenancy's collected bills, its check-ins and the room's paid-until date.
namespace receivable {

enum Mark { NotCovered = 0, ByBill = 1, ByCheckin = 2, ByPaidUntil = 3 };

struct MonthStrip {
    std::array<int, 12> mark{};     // month1 … month12
    std::array<Money, 12> amount{}; // zj1 … zj12
    Money total;                    // hj: what whole-year bills add
};

// A paid period as stored: start and end as "yyyymm" (empty when unknown),
// the billing day (0: none), the amount and the mark it leaves.
struct PaidPeriod {
    QString start;
    QString end;
    int billingDay = 0;
    Money amount;
    Mark mark = ByBill;
};

// Marks the months of `year` the period covers that are not marked yet; with
// a billing day the paid-until month itself is not paid. A period ending
// before the current month leaves its amount on the current month, which then
// shows as unpaid. A period running across the whole year marks every month.
void markPaidPeriod(MonthStrip& strip, const PaidPeriod& period, int year, int currentMonth);

// Months of `year` up to the paid-until month ("yyyymm") that are still
// unmarked count as covered by the paid-until date alone.
void markPaidUntil(MonthStrip& strip, const QString& paidUntil, int year);

// Days paid late summed over the bills in their order (negative: early). A
// total that falls below -100 starts again from 0.
int lateDays(const std::vector<int>& daysAfterPeriodStart);

} // namespace receivable
