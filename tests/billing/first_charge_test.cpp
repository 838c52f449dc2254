/*
 * Tests CheckinFirstCharge, which prices the first partial period of a tenancy at check-in. A
 * partial month is priced as days over 30, or over the month's length for payday 0, and the rest
 * of the cycle is added in whole months. Room fees follow the same rule unless settings send them
 * with the utilities. Deposits are added and whole-unit rounding applies. An enabled rent step may
 * split the period. The record overload reads the room from a fixture database and writes the
 * results back into the record's columns.
 */
#include "billing_fixture.h"
#include "due_dates.h"
#include "first_charge.h"

#include <gtest/gtest.h>

using namespace billing;

namespace {

const QString kMonthly = QStringLiteral("月交租");
const QString kQuarterly = QStringLiteral("季度交租");
const QString kByDay = QStringLiteral("按天交租");

Money yuan(double v) {
    return Money::fromYuan(v);
}

// With no end date given, the tenancy runs one year less a day.
TenancyTerms tenancy(QDate start, const char* payday, QDate end = {}) {
    TenancyTerms t;
    t.start = start;
    t.end = end.isValid() ? end : start.addYears(1).addDays(-1);
    t.payday = QString::fromLatin1(payday);
    return t;
}

// Fees fill the room's fee slots from index 0, and the rest stay zero.
RoomRates roomWithFees(std::initializer_list<double> fees) {
    RoomRates r;
    r.isRoom = true;
    r.rent = yuan(3000);
    std::size_t i = 0;
    for (double f : fees)
        r.fees[i++] = yuan(f);
    return r;
}

} // namespace

TEST(BillingFirstCharge, RentOfThePartialFirstPeriod) {
    struct Case {
        const char* what;
        QString cycle;
        QDate start;
        QDate end; // invalid: one year on
        const char* payday;
        double rent;
        bool wholeUnits;
        double expected;
        int days;
    };
    // Monthly from 2024-04-20 with payday 5 runs 16 days to 2024-05-05, so 3000 × 16 / 30 = 1600.
    // Quarterly adds 2 × 3000 for 7600. Payday 0 divides by February 2024's 29 days, so 3000 × 20
    // / 29 = 2068.97. Payday 31 runs 11 days to 2024-04-30 for 1100. By-day and unknown cycles
    // charge the days between start and end times the rent, so 10 × 80 = 800, with one day when
    // the end equals the start.
    const Case cases[] = {
        {"monthly, start past the payday",
         kMonthly,
         QDate(2024, 4, 20),
         {},
         "5",
         3000,
         false,
         1600.00,
         16},
        {"quarterly, same dates",
         kQuarterly,
         QDate(2024, 4, 20),
         {},
         "5",
         3000,
         false,
         7600.00,
         16},
        {"start on the payday: N x R",
         kQuarterly,
         QDate(2024, 4, 5),
         {},
         "5",
         3000,
         false,
         9000.00,
         30},
        {"start before the payday", kMonthly, QDate(2024, 4, 3), {}, "5", 3000, false, 300.00, 3},
        {"payday 0 is the last day of the start month",
         kMonthly,
         QDate(2024, 2, 10),
         {},
         "0",
         3000,
         false,
         2068.97,
         20},
        {"payday 0, whole units", kMonthly, QDate(2024, 2, 10), {}, "0", 3000, true, 2069, 20},
        {"payday 0 from the last day: a whole month",
         kMonthly,
         QDate(2024, 2, 29),
         {},
         "0",
         3000,
         false,
         3000,
         29},
        {"payday 31 falls on 30 April",
         kMonthly,
         QDate(2024, 4, 20),
         {},
         "31",
         3000,
         false,
         1100.00,
         11},
        {"by the day: days x rent", kByDay, QDate(2024, 5, 1), QDate(2024, 5, 11), "5", 80, false,
         800, 5},
        {"by the day, end on the start: one day", kByDay, QDate(2024, 5, 1), QDate(2024, 5, 1), "5",
         80, false, 80, 5},
        {"unknown cycle keeps the daily rule", QStringLiteral("周交租"), QDate(2024, 5, 1),
         QDate(2024, 5, 4), "1", 80, false, 240, 31},
    };
    const RoomRates room = roomWithFees({});
    for (const Case& c : cases) {
        Settings s;
        s.cs.ismoney = c.wholeUnits;
        const FirstCharge f = CheckinFirstCharge(c.cycle, tenancy(c.start, c.payday, c.end),
                                                 yuan(c.rent), room, RoomSteps{}, s);
        // With no fees or deposits, receivable equals the rent and the whole of it counts as
        // received.
        EXPECT_EQ(f.rent, yuan(c.expected)) << c.what;
        EXPECT_EQ(f.partialDays, c.days) << c.what;
        EXPECT_EQ(f.receivable, f.rent) << c.what;
        EXPECT_EQ(f.received, f.receivable) << c.what;
    }
}

TEST(BillingFirstCharge, FeesFollowTheRentRule) {
    struct Case {
        const char* what;
        QString cycle;
        QDate start;
        bool fyxSf;
        bool wholeUnits;
        std::array<double, 3> fees; // rzds, rzqt, field1
    };
    // Room fees: expand13 100, expand14 30, field1 10.50.
    const Case cases[] = {
        {"monthly: F x a / L", kMonthly, QDate(2024, 4, 20), false, false, {53.33, 16.00, 5.60}},
        {"quarterly: 2F + F x a / L",
         kQuarterly,
         QDate(2024, 4, 20),
         false,
         false,
         {253.33, 76.00, 26.60}},
        {"start on the payday: F x N",
         kQuarterly,
         QDate(2024, 4, 5),
         false,
         false,
         {300, 90, 31.50}},
        {"whole units", kMonthly, QDate(2024, 4, 20), false, true, {53, 16, 6}},
        {"fees travel with the utilities: 0",
         kQuarterly,
         QDate(2024, 4, 20),
         true,
         false,
         {0, 0, 0}},
    };
    const RoomRates room = roomWithFees({100, 30, 10.5});
    for (const Case& c : cases) {
        Settings s;
        s.login.fyxSf = c.fyxSf;
        s.cs.ismoney = c.wholeUnits;
        const FirstCharge f =
            CheckinFirstCharge(c.cycle, tenancy(c.start, "5"), yuan(3000), room, RoomSteps{}, s);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(f.fees[i], yuan(c.fees[i])) << c.what << " fee " << i;
        // The room has only three fees, so every later slot must stay zero.
        for (std::size_t i = 3; i < kFeeCount; ++i)
            EXPECT_TRUE(f.fees[i].isZero()) << c.what;
        // Receivable is the rent plus every fee slot.
        Money total = f.rent;
        for (Money fee : f.fees)
            total += fee;
        EXPECT_EQ(f.receivable, total) << c.what;
    }
}

TEST(BillingFirstCharge, FeesOfACycleWithoutMonthsAreLeftAsTheyStand) {
    // A by-day cycle keeps the tenancy's own fee values instead of deriving them from the room.
    // The two days give 2 × 80 = 160 of rent.
    TenancyTerms t = tenancy(QDate(2024, 5, 1), "5", QDate(2024, 5, 3));
    t.fees[0] = yuan(12.35);
    t.fees[7] = yuan(4);
    const FirstCharge f =
        CheckinFirstCharge(kByDay, t, yuan(80), roomWithFees({100}), RoomSteps{}, Settings{});
    EXPECT_EQ(f.fees[0], yuan(12.35));
    EXPECT_EQ(f.fees[7], yuan(4));
    EXPECT_EQ(f.receivable, yuan(160 + 12.35 + 4));
}

TEST(BillingFirstCharge, TotalWithDepositsAndItsRounding) {
    struct Case {
        double deposits;
        bool wholeUnits;
        double total;
    };
    // Rent 1600.00 (monthly, 2024-04-20, payday 5) plus the deposits.
    const Case cases[] = {
        {1100.30, true, 2700},      {1100.70, true, 2701}, {1100.495, true, 2701},
        {1100.456, false, 2700.46}, {1100.50, true, 2701}, {0, true, 1600},
    };
    for (const Case& c : cases) {
        Settings s;
        s.cs.ismoney = c.wholeUnits;
        TenancyTerms t = tenancy(QDate(2024, 4, 20), "5");
        t.deposits = yuan(c.deposits);
        const FirstCharge f =
            CheckinFirstCharge(kMonthly, t, yuan(3000), roomWithFees({}), RoomSteps{}, s);
        EXPECT_EQ(f.receivable, yuan(c.total)) << c.deposits;
        EXPECT_EQ(f.received, yuan(c.total)) << c.deposits;
    }
}

TEST(BillingFirstCharge, EscalationAtCheckIn) {
    struct Case {
        const char* what;
        QDate stepDate;
        bool isDz;
        bool fyxSf;
        double expected;
        bool split;
    };
    // Monthly, start 2024-04-20, payday 5: the first period ends on 2024-05-05.
    const Case cases[] = {
        {"escalation off", QDate(2024, 3, 1), false, false, 1600, false},
        {"step after the period: base rent, plain rule", QDate(2024, 6, 1), true, false, 1600,
         false},
        {"step inside the period: split in 30ths", QDate(2024, 5, 1), true, false,
         3000 * 11 / 30.0 + 3300 * 5 / 30.0, true},
        {"step before the start: stepped rent, partial month", QDate(2024, 3, 1), true, false,
         3300 * 16 / 30.0, false},
        {"fees with the utilities still escalate", QDate(2024, 3, 1), true, true, 3300 * 16 / 30.0,
         false},
    };
    for (const Case& c : cases) {
        Settings s;
        s.login.isDz = c.isDz;
        s.login.fyxSf = c.fyxSf;
        RoomSteps steps;
        steps.baseRent = yuan(3000);
        steps.steps[0] = {true, c.stepDate, yuan(3300)};
        TenancyTerms t = tenancy(QDate(2024, 4, 20), "5");
        // The first period's end comes from NextDueDate. The assert stops the loop if that setup
        // date is not the expected 2024-05-05.
        t.paidUntil = NextDueDate(kMonthly, *Payday::parse(t.payday), t.start);
        ASSERT_EQ(t.paidUntil, QDate(2024, 5, 5));
        const FirstCharge f =
            CheckinFirstCharge(kMonthly, t, yuan(3000), roomWithFees({}), steps, s);
        EXPECT_EQ(f.rent, yuan(c.expected)) << c.what;
        EXPECT_EQ(f.split.has_value(), c.split) << c.what;
    }
}

// fyxSf drops the room fee but still lets whole units round the rent, 2068.97 to 2069.
TEST(BillingFirstCharge, FyxSfStillRoundsTheRentToWholeUnits) {
    Settings s;
    s.login.fyxSf = true;
    s.cs.ismoney = true;
    const FirstCharge f = CheckinFirstCharge(kMonthly, tenancy(QDate(2024, 2, 10), "0"), yuan(3000),
                                             roomWithFees({100}), RoomSteps{}, s);
    EXPECT_EQ(f.rent, yuan(2069));
    EXPECT_TRUE(f.fees[0].isZero());
}

TEST(BillingFirstCharge, OnATenancyRecordReadsTheRoomAndWritesTheColumns) {
    BillingFixture fx;
    // dzrq1 and dzzj1 set up step 1 of the room's ladder, on 2024-05-01 at 3300. The fees come
    // from expand13, expand14 and field6.
    const qint64 room = fx.addRoom({{"expand13", 100.0},
                                    {"expand14", 30.0},
                                    {"field6", 9.0},
                                    {"is_dz1", true},
                                    {"dzrq1", QDate(2024, 5, 1)},
                                    {"dzzj1", 3300.0}});
    // jfdate 5 serves as the payday, and sbyj 1000 is a deposit carried into ysje. The rzds of 77
    // is replaced by the value derived from the room.
    QVariantMap record{{"fw_id", room},
                       {"jfdate", 5},
                       {"startdate", QDate(2024, 4, 20)},
                       {"enddate", QDate(2025, 4, 19)},
                       {"zjyxq_zx", QDate(2024, 5, 5)},
                       {"sbyj", 1000.0},
                       {"rzds", 77.0}};
    Settings s;
    s.login.isDz = true;
    CheckinFirstCharge(fx.db(), s, kMonthly, record, yuan(3000));
    // yjfy carries the split rent of 1650. field6's 9 becomes 9 × 16 / 30 = 4.80, and ysje sums
    // the deposit, rent and fees.
    EXPECT_DOUBLE_EQ(record.value("yjfy").toDouble(), 1650.00);
    EXPECT_EQ(record.value("rzfzts").toInt(), 16);
    EXPECT_DOUBLE_EQ(record.value("rzds").toDouble(), 53.33);
    EXPECT_DOUBLE_EQ(record.value("rzqt").toDouble(), 16.00);
    EXPECT_DOUBLE_EQ(record.value("field6").toDouble(), 4.80);
    EXPECT_DOUBLE_EQ(record.value("ysje").toDouble(), 1000 + 1650 + 53.33 + 16 + 4.80);
    EXPECT_DOUBLE_EQ(record.value("hj").toDouble(), record.value("ysje").toDouble());
    EXPECT_EQ(record.value("dz_sjd").toDate(), QDate(2024, 5, 1));
    EXPECT_EQ(record.value("dz_day1").toInt(), 11);
    EXPECT_EQ(record.value("dz_day2").toInt(), 5);
}
