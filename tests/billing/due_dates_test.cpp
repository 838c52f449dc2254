/*
 * Table tests for the billing due-date functions. These are NextDueDate, AdvanceDueDate,
 * NextMonthDueDate, HalfYearDueDate and PrevPeriodMonth. The cases cover each cycle name, the
 * payday forms "5", "0", "00" and "31", leap and non-leap Februaries, and inputs for which no date
 * can be given. Each case list is checked in a loop, and the loop prints the case on failure.
 */
#include "due_dates.h"

#include <gtest/gtest.h>

using namespace billing;

namespace {

// Cycle names are matched as text, so these strings must equal what the functions expect exactly.
const QString kMonthly = QStringLiteral("月交租");
const QString kTwoMonthly = QStringLiteral("双月交租");
const QString kQuarterly = QStringLiteral("季度交租");
const QString kHalfYearly = QStringLiteral("半年交租");
const QString kYearly = QStringLiteral("年交租");
const QString kTwoYears = QStringLiteral("2年交租");
const QString kByDay = QStringLiteral("按天交租");

// The parse result is dereferenced without a check, so every payday text used in these tests must
// parse.
Payday payday(const char* text) {
    return *Payday::parse(QString::fromLatin1(text));
}

struct CycleCase {
    QString cycle;
    const char* payday;
    QDate from;
    QDate expected;
};

// Builds the failure label, for example "月交租 5 2024-01-03".
std::string describe(const CycleCase& c) {
    return (c.cycle + QLatin1Char(' ') + QString::fromLatin1(c.payday) + QLatin1Char(' ') +
            c.from.toString(Qt::ISODate))
        .toStdString();
}

} // namespace

// From 2024-01-03 a monthly payday of 5 gives 2024-01-05 in the same month. Starting on the payday
// itself gives the next month. Quarterly from 2024-01-03 lands on 2024-03-05, N - 1 = 2 months on.
// Starting on or past the payday adds a whole cycle, so 2024-01-05 gives 2024-04-05.
TEST(BillingDueDates, NextDueDate) {
    const CycleCase cases[] = {
        // payday 5
        {kMonthly, "5", QDate(2024, 1, 3), QDate(2024, 1, 5)},
        {kMonthly, "5", QDate(2024, 1, 20), QDate(2024, 2, 5)},
        {kMonthly, "5", QDate(2024, 1, 5), QDate(2024, 2, 5)},
        {kMonthly, "5", QDate(2024, 1, 4), QDate(2024, 1, 5)},
        {kQuarterly, "5", QDate(2024, 1, 5), QDate(2024, 4, 5)},
        {kQuarterly, "5", QDate(2024, 1, 3), QDate(2024, 3, 5)},
        {kQuarterly, "5", QDate(2024, 4, 20), QDate(2024, 7, 5)},
        // payday 0: the last day of the start month decides, then of the result month
        {kMonthly, "0", QDate(2024, 1, 10), QDate(2024, 1, 31)},
        {kMonthly, "0", QDate(2024, 1, 31), QDate(2024, 2, 29)},
        {kTwoMonthly, "0", QDate(2024, 1, 10), QDate(2024, 2, 29)},
        {kTwoMonthly, "0", QDate(2024, 1, 31), QDate(2024, 3, 31)},
        {kMonthly, "0", QDate(2023, 1, 31), QDate(2023, 2, 28)},
        // payday 00 counts as day 0: never before it, always a whole cycle
        {kMonthly, "00", QDate(2024, 1, 10), QDate(2024, 2, 29)},
        {kQuarterly, "00", QDate(2024, 1, 1), QDate(2024, 4, 30)},
        // payday 31 compared as stored, placed clamped
        {kMonthly, "31", QDate(2024, 4, 20), QDate(2024, 4, 30)},
        {kMonthly, "31", QDate(2024, 3, 31), QDate(2024, 4, 30)},
        // year cycles: N - 1 = 11 months before the payday, whole years from it
        {kYearly, "5", QDate(2024, 1, 3), QDate(2024, 12, 5)},
        {kYearly, "5", QDate(2024, 1, 20), QDate(2025, 1, 5)},
        {kTwoYears, "0", QDate(2024, 2, 29), QDate(2026, 2, 28)},
        {kHalfYearly, "5", QDate(2024, 8, 30), QDate(2025, 2, 5)},
    };
    for (const CycleCase& c : cases)
        EXPECT_EQ(NextDueDate(c.cycle, payday(c.payday), c.from), c.expected) << describe(c);
}

// Advancing always moves a whole cycle and re-places the day by the payday. Monthly payday 5 from
// 2024-01-03 gives 2024-02-05, where NextDueDate gives 2024-01-05. Two years from 2024-02-29 with
// payday 5 gives 2026-02-05.
TEST(BillingDueDates, AdvanceDueDate) {
    const CycleCase cases[] = {
        {kMonthly, "0", QDate(2024, 1, 31), QDate(2024, 2, 29)},
        {kQuarterly, "10", QDate(2024, 3, 10), QDate(2024, 6, 10)},
        {kYearly, "0", QDate(2024, 2, 29), QDate(2025, 2, 28)},
        {kMonthly, "5", QDate(2024, 1, 3), QDate(2024, 2, 5)},
        {kQuarterly, "5", QDate(2024, 6, 5), QDate(2024, 9, 5)},
        {kMonthly, "31", QDate(2024, 3, 31), QDate(2024, 4, 30)},
        {kMonthly, "00", QDate(2024, 1, 15), QDate(2024, 2, 29)},
        {kTwoYears, "5", QDate(2024, 2, 29), QDate(2026, 2, 5)},
    };
    for (const CycleCase& c : cases)
        EXPECT_EQ(AdvanceDueDate(c.cycle, payday(c.payday), c.from), c.expected) << describe(c);
}

TEST(BillingDueDates, CyclesWithoutMonthsAndBadStartsGiveNoDate) {
    // By-day, empty and unknown cycle names have no month count, so both functions return an
    // invalid QDate rather than a guess.
    for (const QString& cycle : {kByDay, QString(), QStringLiteral("周交租")}) {
        EXPECT_FALSE(NextDueDate(cycle, payday("5"), QDate(2024, 1, 3)).isValid());
        EXPECT_FALSE(AdvanceDueDate(cycle, payday("5"), QDate(2024, 1, 3)).isValid());
    }
    // An invalid start date also yields an invalid result instead of a date computed from it.
    EXPECT_FALSE(NextDueDate(kMonthly, payday("5"), QDate()).isValid());
    EXPECT_FALSE(NextMonthDueDate(payday("5"), QDate()).isValid());
    EXPECT_FALSE(HalfYearDueDate(payday("5"), QDate()).isValid());
}

// Payday 0 follows month ends: 2024-02-29 gives 2024-03-31. A start on the last day of its month
// takes the month-end rule even with payday 5, so 2024-01-31 gives 2024-03-31.
TEST(BillingDueDates, NextMonthDueDate) {
    struct Case {
        const char* payday;
        QDate from;
        QDate expected;
    };
    const Case cases[] = {
        {"0", QDate(2024, 1, 31), QDate(2024, 2, 29)}, // month-end rule
        {"5", QDate(2024, 1, 31), QDate(2024, 3, 31)}, // 2024-02-05, then the month-end rule
        {"0", QDate(2024, 1, 10), QDate(2024, 1, 31)},
        {"5", QDate(2024, 1, 3), QDate(2024, 1, 5)},
        {"5", QDate(2024, 1, 5), QDate(2024, 2, 5)},
        {"5", QDate(2024, 1, 20), QDate(2024, 2, 5)},
        {"00", QDate(2024, 1, 10), QDate(2024, 2, 29)},
        {"31", QDate(2024, 4, 10), QDate(2024, 4, 30)},
        {"0", QDate(2024, 2, 29), QDate(2024, 3, 31)},
        {"5", QDate(2024, 6, 5), QDate(2024, 7, 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextMonthDueDate(payday(c.payday), c.from), c.expected)
            << c.payday << " " << c.from.toString(Qt::ISODate).toStdString();
}

// With payday 0, 2024-01-10 gives 2024-06-30 and 2024-01-31 gives 2024-07-31. Payday 5 from
// 2023-08-31 gives 2024-03-31 under the month-end rule. Payday 31 from 2023-03-10 is clamped to
// 2023-09-30.
TEST(BillingDueDates, HalfYearDueDate) {
    struct Case {
        const char* payday;
        QDate from;
        QDate expected;
    };
    const Case cases[] = {
        {"0", QDate(2024, 1, 10), QDate(2024, 6, 30)},
        {"0", QDate(2024, 1, 31), QDate(2024, 7, 31)},
        {"5", QDate(2024, 1, 10), QDate(2024, 7, 5)},
        {"00", QDate(2024, 1, 10), QDate(2024, 7, 31)},
        {"31", QDate(2023, 3, 10), QDate(2023, 9, 30)},
        {"5", QDate(2023, 8, 31), QDate(2024, 3, 31)},
        {"0", QDate(2023, 9, 15), QDate(2024, 2, 29)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HalfYearDueDate(payday(c.payday), c.from), c.expected)
            << c.payday << " " << c.from.toString(Qt::ISODate).toStdString();
}

// With perCycle true, the month steps back by the cycle's month count. Thus 202402 with 四月交租 gives
// 202310, a yearly cycle steps 12 months and 2年交租 steps 24. With perCycle false, or with by-day
// and empty cycles, it steps one month. A malformed five-digit month gives an empty string.
TEST(BillingDueDates, PrevPeriodMonth) {
    struct Case {
        const char* month;
        const char* cycle;
        bool perCycle;
        const char* expected;
    };
    const Case cases[] = {
        {"202402", "四月交租", true, "202310"},   {"202401", "五月交租", true, "202308"},
        {"202401", "五月交租", false, "202312"},  {"202401", "月交租", true, "202312"},
        {"202410", "月交租", false, "202409"},    {"202403", "季度交租", true, "202312"},
        {"202403", "年交租", true, "202303"},     {"202403", "2年交租", true, "202203"},
        {"202403", "按天交租", true, "202402"},   {"202403", "", true, "202402"},
        {"202410", "十一月交租", true, "202311"}, {"20241", "月交租", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            PrevPeriodMonth(QString::fromLatin1(c.month), QString::fromUtf8(c.cycle), c.perCycle),
            QString::fromLatin1(c.expected))
            << c.month << " " << c.cycle << " " << c.perCycle;
}
