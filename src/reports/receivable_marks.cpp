/*
 * Fills one room's twelve-month strip in memory. markPaidPeriod and markPaidUntil set only months
 * still NotCovered, so the first call to mark a month wins it. lateDays sums late days with a
 * reset.
 */
#include "receivable_marks.h"

namespace receivable {

namespace {

struct YearMonth {
    int year = 0;
    int month = 0;
};

YearMonth split(const QString& yyyymm) {
    return {yyyymm.left(4).toInt(), yyyymm.mid(4, 2).toInt()};
}

void markMonths(MonthStrip& strip, const PaidPeriod& p, int from, int to) {
    for (int n = from; n <= to; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        // A month already marked by an earlier call keeps its mark and amount.
        if (strip.mark[i] != NotCovered)
            continue;
        strip.mark[i] = p.mark;
        if (p.mark == ByBill)
            strip.amount[i] = p.amount;
    }
}

} // namespace

void markPaidPeriod(MonthStrip& strip, const PaidPeriod& p, int year, int currentMonth) {
    if (p.start.isEmpty() || p.end.isEmpty() || p.end.toInt() < p.start.toInt())
        return;
    const YearMonth s = split(p.start);
    YearMonth e = split(p.end);
    // For example, an end of "202406" with a billing day marks months only up to 5.
    if (p.billingDay != 0)
        --e.month; // the paid-until month is the next one due
    if (s.year > year || e.year < year)
        return;
    // A period spanning the whole year overwrites all twelve marks, even existing ones, and adds
    // its amount to the total rather than to any month.
    if (s.year < year && e.year > year) {
        strip.mark.fill(p.mark);
        if (p.mark == ByBill)
            strip.total = strip.total + p.amount;
        return;
    }
    const int from = s.year == year ? s.month : 1;
    const int to = e.year == year ? e.month : 12;
    // For example, a period ending in March seen in May puts its amount on amount[4].
    if (e.year == year && e.month < currentMonth && currentMonth >= 1 && currentMonth <= 12)
        strip.amount[static_cast<std::size_t>(currentMonth - 1)] = p.amount;
    markMonths(strip, p, from, to);
}

void markPaidUntil(MonthStrip& strip, const QString& paidUntil, int year) {
    if (paidUntil.size() != 6)
        return;
    const int last = paidUntil.toInt();
    for (int n = 1; n <= 12; ++n) {
        auto& mark = strip.mark[static_cast<std::size_t>(n - 1)];
        if (year * 100 + n <= last && mark == NotCovered)
            mark = ByPaidUntil;
    }
}

int lateDays(const std::vector<int>& days) {
    int total = 0;
    for (const int d : days) {
        total += d;
        // For example, -60 then -50 gives -110, which resets to 0; a following 5 gives 5.
        if (total < -100)
            total = 0;
    }
    return total;
}

} // namespace receivable
