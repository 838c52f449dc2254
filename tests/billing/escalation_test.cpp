/*
 * Tests rent escalation over a two-step rent ladder. MonthsAndDays measures a span as whole months
 * plus days, and the escalation code prices each part in 30ths of a month. EscalatedRent picks the
 * step that applies to a period and splits the period when a step date falls inside it. The split
 * can be written into a record map, and StepRent prices the split around one chosen step.
 */
#include "escalation.h"

#include <gtest/gtest.h>

using namespace billing;

namespace {

const QString kMonthly = QStringLiteral("月交租");
const QString kQuarterly = QStringLiteral("季度交租");

Money yuan(double v) {
    return Money::fromYuan(v);
}

// Base 3000; step 1 on 2024-03-01 at 3300, step 2 on 2024-09-01 at 3600.
RoomSteps ladder() {
    // Steps 0 and 1 are enabled here; later tests also set steps[2], so the ladder holds at least
    // three steps.
    RoomSteps r;
    r.baseRent = yuan(3000);
    r.steps[0] = {true, QDate(2024, 3, 1), yuan(3300)};
    r.steps[1] = {true, QDate(2024, 9, 1), yuan(3600)};
    return r;
}

} // namespace

// When the later day of month falls before the earlier one, a month is borrowed. For 2023-11-20 to
// 2024-02-10 that gives 2 months and 31 - 20 + 10 = 21 days, using January's length. Equal days of
// month count as one day, and a borrow that would go negative gives 0.
TEST(BillingEscalation, MonthsAndDays) {
    struct Case {
        QDate earlier;
        QDate later;
        MonthsDays expected;
    };
    const Case cases[] = {
        {QDate(2023, 11, 20), QDate(2024, 2, 10), {2, 21}},
        {QDate(2023, 5, 20), QDate(2024, 5, 10), {11, 20}},
        {QDate(2024, 3, 15), QDate(2024, 5, 15), {2, 1}},
        {QDate(2024, 1, 6), QDate(2024, 3, 1), {1, 24}}, // February 2024 has 29 days
        {QDate(2023, 1, 6), QDate(2023, 3, 1), {1, 23}},
        {QDate(2024, 3, 1), QDate(2024, 4, 5), {1, 4}},
        {QDate(2024, 5, 5), QDate(2024, 5, 5), {0, 1}}, // the same day
        // a start day the month before the later date lacks: never negative days
        {QDate(2024, 1, 31), QDate(2024, 3, 1), {1, 0}},
        {QDate(2023, 1, 31), QDate(2023, 3, 1), {1, 0}},
        {QDate(2024, 1, 30), QDate(2024, 3, 1), {1, 0}},
        {QDate(2024, 1, 30), QDate(2024, 3, 5), {1, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonthsAndDays(c.earlier, c.later), c.expected)
            << c.earlier.toString(Qt::ISODate).toStdString() << " "
            << c.later.toString(Qt::ISODate).toStdString();
}

TEST(BillingEscalation, WorkedExampleSplitsThePeriodAtTheStep) {
    // Quarterly 2024-01-06 to 2024-04-05 with a step on 2024-03-01. Before the step is 1 month 24
    // days at 3000, that is 3000 + 2400. After it is 1 month 5 days at 3300, that is 3300 + 550.
    // The total is 9250. The after part is one day longer than MonthsAndDays gives for 03-01 to
    // 04-05, because the end day counts too.
    const StepCharge c = EscalatedRent(ladder(), kQuarterly, QDate(2024, 4, 5), QDate(2024, 1, 6));
    EXPECT_EQ(Money::fromYuan(c.rent), yuan(9250));
    ASSERT_TRUE(c.split.has_value());
    EXPECT_EQ(c.split->stepDate, QDate(2024, 3, 1));
    EXPECT_EQ(c.split->oldRent, yuan(3000));
    EXPECT_EQ(c.split->newRent, yuan(3300));
    EXPECT_EQ(c.split->before, (MonthsDays{1, 24}));
    EXPECT_EQ(c.split->after, (MonthsDays{1, 5}));

    // writeTo overwrites keys already present, as dz_month1 = 9 shows.
    QVariantMap target{{"dz_month1", 9}};
    c.split->writeTo(target);
    EXPECT_EQ(target.value("dz_sjd").toDate(), QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(target.value("dz_oldzj").toDouble(), 3000);
    EXPECT_DOUBLE_EQ(target.value("dz_newzj").toDouble(), 3300);
    EXPECT_EQ(target.value("dz_month1").toInt(), 1);
    EXPECT_EQ(target.value("dz_day1").toInt(), 24);
    EXPECT_EQ(target.value("dz_month2").toInt(), 1);
    EXPECT_EQ(target.value("dz_day2").toInt(), 5);
}

TEST(BillingEscalation, LadderCases) {
    struct Case {
        const char* what;
        QString cycle;
        QDate start;
        QDate end;
        double rent;
        bool split;
    };
    // The case on step 2 ends exactly on its date. Before the step are 3 months and 1 day at 3300.
    // After it are 2 days at 3600, the step day and the end day. The cycle names 七月交租 and 十一月交租
    // parse to N = 7 and N = 11.
    const Case cases[] = {
        {"end one day before step 1: base rent", kQuarterly, QDate(2023, 11, 30),
         QDate(2024, 2, 29), 3000, false},
        {"start on the step date: new x N", kQuarterly, QDate(2024, 3, 1), QDate(2024, 6, 1), 9900,
         false},
        {"start after the step: new x N", kMonthly, QDate(2024, 4, 5), QDate(2024, 5, 5), 3300,
         false},
        {"end exactly on step 2 selects step 2", kQuarterly, QDate(2024, 6, 1), QDate(2024, 9, 1),
         3 * 3300 + 3300 / 30.0 + 3600 * 2 / 30.0, true},
        {"end after step 2 with a start past it", kMonthly, QDate(2024, 9, 5), QDate(2024, 10, 5),
         3600, false},
        {"seven-month cycle uses N = 7", QStringLiteral("七月交租"), QDate(2024, 9, 5),
         QDate(2025, 4, 5), 7 * 3600, false},
        {"eleven-month cycle uses N = 11", QStringLiteral("十一月交租"), QDate(2024, 9, 5),
         QDate(2025, 8, 5), 11 * 3600, false},
        {"by the day without a split: 0", QStringLiteral("按天交租"), QDate(2024, 4, 5),
         QDate(2024, 4, 15), 0, false},
    };
    for (const Case& c : cases) {
        const StepCharge r = EscalatedRent(ladder(), c.cycle, c.end, c.start);
        EXPECT_EQ(Money::fromYuan(r.rent), Money::fromYuan(c.rent)) << c.what;
        EXPECT_EQ(r.split.has_value(), c.split) << c.what;
    }
}

// With every step disabled there is no ladder, so the rent is 0 rather than the base rent.
TEST(BillingEscalation, NoStepEnabledGivesZero) {
    RoomSteps r = ladder();
    for (RentStep& s : r.steps)
        s.enabled = false;
    const StepCharge c = EscalatedRent(r, kQuarterly, QDate(2024, 12, 5), QDate(2024, 9, 5));
    EXPECT_EQ(c.rent, 0.0);
    EXPECT_FALSE(c.split.has_value());
}

// Only step 2 is enabled, yet a 2024 period still takes step 0's 3300. Steps below the highest
// enabled one are read regardless of their own flag.
TEST(BillingEscalation, StepsBelowTheHighestEnabledAreUsedWhateverTheirFlags) {
    RoomSteps r = ladder();
    r.steps[0].enabled = false;
    r.steps[1].enabled = false;
    r.steps[2] = {true, QDate(2025, 3, 1), yuan(3900)};
    EXPECT_EQ(
        Money::fromYuan(EscalatedRent(r, kMonthly, QDate(2024, 5, 5), QDate(2024, 4, 5)).rent),
        yuan(3300));
    EXPECT_EQ(
        Money::fromYuan(EscalatedRent(r, kMonthly, QDate(2025, 4, 5), QDate(2025, 3, 5)).rent),
        yuan(3900));
}

TEST(BillingEscalation, StepRentSplitsBetweenNeighbouringSteps) {
    // Step index 2 splits between steps[0] at 3300 and steps[1] at 3600. The charge is 3300 + 3300
    // × 26 / 30 before, plus 3600 + 3600 × 5 / 30 = 600 after.
    const StepCharge c = StepRent(2, ladder(), kQuarterly, QDate(2024, 10, 5), QDate(2024, 7, 6));
    ASSERT_TRUE(c.split.has_value());
    EXPECT_EQ(c.split->oldRent, yuan(3300));
    EXPECT_EQ(c.split->newRent, yuan(3600));
    // 2024-07-06 .. 2024-09-01: 1 month 26 days; 2024-09-01 .. 2024-10-05: 1 month 4 + 1 days
    EXPECT_EQ(c.split->before, (MonthsDays{1, 26}));
    EXPECT_EQ(c.split->after, (MonthsDays{1, 5}));
    EXPECT_EQ(Money::fromYuan(c.rent), Money::fromYuan(3300 + 3300 * 26 / 30.0 + 3600 + 600));
}
