/*
 * Tests the billing engine Tclass_ctr_CB and its helpers for due dates and the first charge. A
 * bill is built in two steps. PrefillReading fills the previous readings, the previous month and
 * the period, taken from the tenant's latest paid bill or, failing that, from the check-in
 * readings. ComputeBill then fills the tenant fields, the rent, fees, meter usage, charges and
 * totals from those values, so it must run after the prefill and after the current readings are
 * typed. Other tests cover BillRent, the rent escalation methods, CheckinFirstCharge and
 * readAhead, which must produce the same bills as per-room reads with far fewer statements. Tests
 * change `settings` between calls on one engine and expect each change to take effect.
 */
#include "bill_engine.h"
#include "billing_fixture.h"
#include "due_dates.h"
#include "first_charge.h"

#include <gtest/gtest.h>

using namespace billing;

namespace {

// The cycle names as stored in the tenancy's jzlx column.
const QString kMonthly = QStringLiteral("月交租");
const QString kQuarterly = QStringLiteral("季度交租");

double num(const BillRow& bill, const char* column) {
    return bill.value(column).toDouble();
}

class BillingEngine : public ::testing::Test {
protected:
    // A room rented to 张三 on a monthly cycle, payday 5, check-in readings
    // cold 10, hot 20, electricity 30, gas 40 taken on 2024-01-05.
    void rent(const QVariantMap& roomColumns = {}, const QVariantMap& tenancyColumns = {}) {
        // Each call adds a new room and client and makes that room the current `room`, so the
        // readAhead test can build two let rooms by calling rent twice.
        room = fx.addRoom(roomColumns);
        client = fx.addClient(
            QStringLiteral("张三"),
            {{"expand4", "13800000000"}, {"expand2", "110101199001011234"}, {"sbsl1", 7}});
        // The given tenancy columns are merged over these check-in readings, so a test can
        // override any of them.
        fx.addTenancy(
            room, client,
            merged({{"ls", 10.0}, {"rs", 20.0}, {"df", 30.0}, {"mq", 40.0}}, tenancyColumns));
    }

    // Prefills month `month` and types the current readings.
    BillRow prefilled(const QString& month, std::array<double, 4> current = {10, 20, 30, 40}) {
        // Starts with only the room and month, as a new bill would.
        BillRow bill{{"fw_id", room}, {"thismonth", month}};
        // Reads the active tenancy's name, cycle and payday to pass them to the prefill; `t` is
        // dereferenced unchecked, so rent() must have run first.
        const std::optional<Row> t = fx.db().selectOne(
            "select zkhname,jzlx,jfdate from client_into where fw_id=? and istrue=1", {room});
        engine().PrefillReading(bill, month, room, t->text("zkhname"), t->text("jzlx"),
                                t->text("jfdate"));
        bill.insert("ls", current[0]);
        bill.insert("rs", current[1]);
        bill.insert("df", current[2]);
        bill.insert("mq", current[3]);
        return bill;
    }

    Tclass_ctr_CB& engine() {
        // Built on first use, so a test can adjust `settings` and the fixture before the engine
        // exists.
        if (!engine_)
            engine_ = std::make_unique<Tclass_ctr_CB>(fx.db(), settings);
        return *engine_;
    }

    BillingFixture fx;
    Settings settings;
    qint64 room = 0;
    qint64 client = 0;

private:
    std::unique_ptr<Tclass_ctr_CB> engine_;
};

} // namespace

TEST_F(BillingEngine, FirstBillStartsFromTheCheckInReadings) {
    // With no earlier bill, the previous readings, the previous read date and the balance all come
    // from the check-in and the room, and the previous usages are 0.
    rent({{"yskye", 120.5}});
    const BillRow bill = prefilled(QStringLiteral("202402"));
    EXPECT_DOUBLE_EQ(num(bill, "upls"), 10);
    EXPECT_DOUBLE_EQ(num(bill, "uprs"), 20);
    EXPECT_DOUBLE_EQ(num(bill, "upydl"), 30);
    EXPECT_DOUBLE_EQ(num(bill, "upmqyl"), 40);
    for (const char* c : {"up_ls1", "up_rs1", "up_db1", "up_mq1"})
        EXPECT_DOUBLE_EQ(num(bill, c), 0) << c;
    EXPECT_EQ(bill.value("up_cbdatetime").toDate(), QDate(2024, 1, 5));
    EXPECT_DOUBLE_EQ(num(bill, "up_yskye"), 120.5);
}

TEST_F(BillingEngine, PrefillTakesTheLatestPaidBillOfTheTenant) {
    rent();
    auto bill = [&](const char* month, double ls, QVariantMap extra) {
        fx.addBill(room, merged({{"thismonth", month},
                                 {"lxr", "张三"},
                                 {"ls", ls},
                                 {"rs", ls + 1},
                                 {"df", ls + 2},
                                 {"mq", ls + 3},
                                 {"lsyl", ls / 10},
                                 {"ydl", 5.5},
                                 {"cbdatetime", QDate(2024, 3, 5)}},
                                extra));
    };
    // Only 202403 is a valid, paid bill of this tenant: 202404 is unpaid, 202405 is no longer
    // valid and 202406 belongs to someone else. Its ls of 18 gives rs 19, df 20, mq 21 and lsyl
    // 1.8, the values expected below.
    bill("202402", 15, {{"cbdatetime", QDate(2024, 2, 5)}});
    bill("202403", 18, {});
    bill("202404", 25, {{"isover", false}}); // unpaid: the tenant's last bill
    bill("202405", 99, {{"istrue", false}}); // no longer valid
    bill("202406", 77, {{"lxr", "李四"}});   // another tenant's
    const BillRow b = prefilled(QStringLiteral("202405"));
    EXPECT_DOUBLE_EQ(num(b, "upls"), 18);
    EXPECT_DOUBLE_EQ(num(b, "ls"), 10); // typed by the test after the prefill
    EXPECT_DOUBLE_EQ(num(b, "uprs"), 19);
    EXPECT_DOUBLE_EQ(num(b, "upydl"), 20);
    EXPECT_DOUBLE_EQ(num(b, "upmqyl"), 21);
    EXPECT_DOUBLE_EQ(num(b, "up_ls1"), 1.8);
    EXPECT_DOUBLE_EQ(num(b, "up_db1"), 5.5);
    EXPECT_EQ(b.value("up_cbdatetime").toDate(), QDate(2024, 3, 5));

    BillRow untyped;
    // Without typed readings, the prefill's ls is left in place.
    engine().PrefillReading(untyped, "202405", room, "张三", kMonthly, "5");
    EXPECT_DOUBLE_EQ(num(untyped, "ls"), 18); // the current reading starts at the previous one
}

TEST_F(BillingEngine, PrefillPeriodAndPreviousMonth) {
    rent();
    struct Case {
        const char* month;
        QString cycle;
        const char* payday;
        bool qxcb;
        const char* previousMonth;
        QDate start;
        QDate provisionalEnd;
    };
    // The previous month steps back by the cycle: 1 month when monthly, 3 when quarterly (1 when
    // qxcb is set), 12 when yearly and 4 for 四月交租. Payday 0 means month end (2024-02-29), and
    // payday 31 in April falls to the 30th. The provisional end adds one cycle to the start,
    // clamping 2025-02-29 to 02-28. With an empty cycle or by the day, the end equals the start.
    const Case cases[] = {
        {"202402", kMonthly, "5", false, "202401", QDate(2024, 2, 5), QDate(2024, 3, 5)},
        {"202402", kQuarterly, "5", false, "202311", QDate(2024, 2, 5), QDate(2024, 5, 5)},
        {"202402", kQuarterly, "5", true, "202401", QDate(2024, 2, 5), QDate(2024, 5, 5)},
        {"202402", kMonthly, "0", false, "202401", QDate(2024, 2, 29), QDate(2024, 3, 29)},
        {"202404", kMonthly, "31", false, "202403", QDate(2024, 4, 30), QDate(2024, 5, 30)},
        {"202402", "年交租", "0", false, "202302", QDate(2024, 2, 29), QDate(2025, 2, 28)},
        {"202402", "", "5", false, "202401", QDate(2024, 2, 5), QDate(2024, 2, 5)},
        {"202402", "按天交租", "5", false, "202401", QDate(2024, 2, 5), QDate(2024, 2, 5)},
        {"202409", "四月交租", "9", false, "202405", QDate(2024, 9, 9), QDate(2025, 1, 9)},
    };
    for (const Case& c : cases) {
        // Set on each pass so the case after the qxcb one runs with the flag off again.
        settings.login.qxcb = c.qxcb;
        BillRow bill;
        ASSERT_TRUE(engine().PrefillReading(bill, c.month, room, "张三", c.cycle, c.payday));
        const std::string what =
            std::string(c.month) + " " + c.cycle.toStdString() + " " + c.payday;
        EXPECT_EQ(bill.value("upthismonth").toString(), QString::fromLatin1(c.previousMonth))
            << what;
        EXPECT_EQ(bill.value("cb_update").toDate(), c.start) << what;
        EXPECT_EQ(bill.value("cb_thisdate").toDate(), c.provisionalEnd) << what;
    }
}

TEST_F(BillingEngine, PrefillWithoutAPaydayOrMonthDoesNothing) {
    rent();
    // An empty or non-numeric payday, or a month not written as yyyyMM, makes the prefill return
    // false and leaves the bill untouched.
    for (auto [month, payday] : {std::pair{"202402", ""}, {"202402", "x"}, {"2024-2", "5"}}) {
        BillRow bill{{"fw_id", room}};
        EXPECT_FALSE(engine().PrefillReading(bill, month, room, "张三", kMonthly, payday));
        EXPECT_EQ(bill.size(), 1);
    }
}

TEST_F(BillingEngine, ComputeFillsTenantRentFeesMetersAndTotals) {
    // Fees expand13 and expand14 show up as dsf and swf; z1-z4 are the hot, cold, electricity and
    // gas prices, rssh a hot-water surcharge rate, z21 an extra cold usage and zd3 an electricity
    // minimum.
    rent({{"expand13", 50.0},
          {"expand14", 20.0},
          {"field3", 8.8},
          {"yskye", -100.0},
          {"z1", 25.0},
          {"rssh", 0.1},
          {"z2", 3.5},
          {"z21", 1},
          {"z3", 0.6},
          {"zd3", 100},
          {"z4", 4.0},
          {"bm_id", 42}},
         {{"hth", "HT-7"}, {"enddate", QDate(2025, 1, 4)}});
    // Worked example. Cold: 14-10+1=5 units at 3.5 gives 17.5. Hot: 70-20=50 units at 25 × 1.1
    // gives 1375. Electricity: 60-30=30 units, raised to the minimum of 100, at 0.6 gives 60. Gas:
    // 42.5-40=2.5 units at 4 gives 10.
    BillRow bill = prefilled("202403", {14, 70, 60, 42.5});
    const ComputeOutcome out = engine().ComputeBill(bill, room, "202403");
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_TRUE(out.rentDue);

    EXPECT_EQ(bill.value("jzlx").toString(), kMonthly);
    EXPECT_EQ(bill.value("enddate").toDate(), QDate(2025, 1, 4));
    EXPECT_EQ(bill.value("bm_id").toInt(), 42);
    EXPECT_EQ(bill.value("hth").toString(), "HT-7");
    EXPECT_EQ(bill.value("kh_id").toLongLong(), client);
    EXPECT_EQ(bill.value("jfdate").toInt(), 5);
    EXPECT_EQ(bill.value("jfdate1").toString(), "31");
    EXPECT_EQ(bill.value("lxr").toString(), "张三");
    EXPECT_EQ(bill.value("lxdh").toString(), "13800000000");
    EXPECT_EQ(bill.value("sfzh").toString(), "110101199001011234");
    EXPECT_EQ(bill.value("sflx_type").toInt(), 7);

    EXPECT_DOUBLE_EQ(num(bill, "fwzj"), 3000);
    EXPECT_DOUBLE_EQ(num(bill, "fwzj_new"), 3000);
    EXPECT_DOUBLE_EQ(num(bill, "dsf"), 50);
    EXPECT_DOUBLE_EQ(num(bill, "dsf1"), 50);
    EXPECT_DOUBLE_EQ(num(bill, "swf"), 20);
    EXPECT_DOUBLE_EQ(num(bill, "swf1"), 20);
    EXPECT_DOUBLE_EQ(num(bill, "field3"), 8.8);

    EXPECT_DOUBLE_EQ(num(bill, "lsyl"), 5); // 14 - 10 + 1 extra
    EXPECT_DOUBLE_EQ(num(bill, "lsfy"), 17.5);
    EXPECT_DOUBLE_EQ(num(bill, "sfprice"), 3.5);
    EXPECT_DOUBLE_EQ(num(bill, "rsyl"), 50);
    EXPECT_DOUBLE_EQ(num(bill, "rsfy"), 1375);
    EXPECT_DOUBLE_EQ(num(bill, "ydl"), 100); // minimum over a usage of 30
    EXPECT_DOUBLE_EQ(num(bill, "ydfy"), 60);
    EXPECT_DOUBLE_EQ(num(bill, "zjdf"), 0);
    EXPECT_DOUBLE_EQ(num(bill, "mqyl"), 2.5);
    EXPECT_DOUBLE_EQ(num(bill, "mqfy"), 10);
    EXPECT_DOUBLE_EQ(num(bill, "mqprice"), 4);

    // The previous balance (yskye -100) is added to the total along with rent, fees and charges.
    const double total = 3000 + 50 + 20 + 8.8 + 17.5 + 1375 + 60 + 10 - 100;
    EXPECT_DOUBLE_EQ(num(bill, "up_yskye"), -100);
    EXPECT_DOUBLE_EQ(num(bill, "zj"), total);
    EXPECT_DOUBLE_EQ(num(bill, "ysje"), total);
    EXPECT_DOUBLE_EQ(num(bill, "ssje"), total);

    // Storing the bill in cb and reading zj back shows every key ComputeBill wrote is a cb column.
    bill.insert("id", fx.nextId("cb"));
    fx.db().insert("cb", bill.toMap());
    EXPECT_DOUBLE_EQ(
        fx.db().scalar("select zj from cb where fw_id=? and thismonth='202403'", {room}).toDouble(),
        total);
}

TEST_F(BillingEngine, ARecomputedBillKeepsItsOtherCharges) {
    rent({{"yskye", 10.0}});
    BillRow bill = prefilled("202403");
    // znj and ft_sf are set on the bill beforehand and are kept in the total: 3000 + 10 balance +
    // 3 + 12.5 = 3025.5.
    bill.insert("znj", 3.0);
    bill.insert("ft_sf", 12.5);
    ASSERT_TRUE(engine().ComputeBill(bill, room, "202403").ok);
    EXPECT_DOUBLE_EQ(num(bill, "zj"), 3000 + 10 + 3 + 12.5);
    // With ismoney on, BillTotal gives whole yuan, so 3025.5 becomes 3026.
    settings.cs.ismoney = true;
    EXPECT_EQ(engine().BillTotal(bill), Money::fromYuan(3026));
}

TEST_F(BillingEngine, RentAndFeesByCycleAndMonth) {
    struct Case {
        const char* what;
        QString cycle;
        const char* month;
        bool fyxSf;
        double rent;
        double fee;
        bool due;
    };
    // Rent 3000, fee 50, the room paid until 2024-06-05.
    const Case cases[] = {
        {"quarterly, the month the paid-up period ends", kQuarterly, "202406", false, 9000, 150,
         true},
        {"quarterly, another month", kQuarterly, "202404", false, 0, 0, false},
        {"quarterly, another month, fees with the utilities", kQuarterly, "202404", true, 0, 50,
         false},
        {"quarterly, its month, fees with the utilities", kQuarterly, "202406", true, 9000, 50,
         true},
        {"monthly, every month", kMonthly, "202404", false, 3000, 50, true},
        {"yearly, its month", "年交租", "202406", false, 36000, 600, true},
        {"by the day: no month count", "按天交租", "202406", false, 0, 0, true},
    };
    rent({{"expand13", 50.0}});
    for (const Case& c : cases) {
        // The cycle is stored on the tenancy too, because ComputeBill reads it from there rather
        // than from BillRent's argument.
        fx.db().exec("update client_into set jzlx=? where fw_id=?", {c.cycle, room});
        settings.login.fyxSf = c.fyxSf;
        EXPECT_EQ(engine().BillRent(room, c.month, c.cycle), Money::fromYuan(c.rent)) << c.what;
        BillRow bill = prefilled(c.month);
        const ComputeOutcome out = engine().ComputeBill(bill, room, c.month);
        ASSERT_TRUE(out.ok) << c.what;
        EXPECT_EQ(out.rentDue, c.due) << c.what;
        EXPECT_DOUBLE_EQ(num(bill, "fwzj"), c.rent) << c.what;
        EXPECT_DOUBLE_EQ(num(bill, "dsf"), c.fee) << c.what;
        EXPECT_DOUBLE_EQ(num(bill, "zj"), c.rent + c.fee) << c.what;
    }
}

TEST_F(BillingEngine, AReadingBelowThePreviousStopsWithTheMessage) {
    // Cold 12-10=2 units at 2 gives lsfy 4. The hot reading of 19 is below the check-in 20, so the
    // meters are handled cold first, then hot, and the run stops at hot.
    rent({{"z2", 2.0}});
    settings.fields.meter[0] = QStringLiteral("热水表");
    BillRow bill = prefilled("202403", {12, 19, 35, 40});
    const ComputeOutcome out = engine().ComputeBill(bill, room, "202403");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, QStringLiteral("(热水表刻度)本月刻度不能小于上月或初始刻度,请核对!"));
    EXPECT_EQ(bill.value("lxr").toString(), "张三"); // written before the check
    EXPECT_DOUBLE_EQ(num(bill, "lsfy"), 4);          // the meter before the failing one
    EXPECT_FALSE(bill.contains("rsfy"));
    EXPECT_FALSE(bill.contains("ydfy"));
    EXPECT_FALSE(bill.contains("zj"));

    BillRow cold = prefilled("202403", {9, 20, 30, 40});
    EXPECT_EQ(engine().ComputeBill(cold, room, "202403").message,
              QStringLiteral("冷水刻度本月刻度不能小于上月或初始刻度,请核对!"));
}

TEST_F(BillingEngine, AReplacedMeterTakesTheTypedUsage) {
    rent({{"z1", 2.0}, {"z11", 5}});
    BillRow bill = prefilled("202403", {10, 3, 30, 40});
    // isrs marks a replaced hot meter, so the typed usage of 7 is kept and the reading of 3, below
    // 20, raises no error: 7 × 2 = 14.
    bill.insert("isrs", true);
    bill.insert("rsyl", 7.0);
    const ComputeOutcome out = engine().ComputeBill(bill, room, "202403");
    ASSERT_TRUE(out.ok);
    EXPECT_DOUBLE_EQ(num(bill, "rsyl"), 7);
    EXPECT_DOUBLE_EQ(num(bill, "rsfy"), 14);
}

TEST_F(BillingEngine, AnExcludedMeterIsZeroedWithoutACheck) {
    // isdf on the tenancy excludes electricity, so the reading of 5, below 30, is not checked and
    // the total is the rent alone.
    rent({{"z3", 1.0}}, {{"isdf", true}});
    BillRow bill = prefilled("202403", {10, 20, 5, 40});
    ASSERT_TRUE(engine().ComputeBill(bill, room, "202403").ok);
    for (const char* c : {"df", "upydl", "ydl", "ydfy"})
        EXPECT_DOUBLE_EQ(num(bill, c), 0) << c;
    EXPECT_DOUBLE_EQ(num(bill, "zj"), 3000);
}

TEST_F(BillingEngine, SharedColdWater) {
    struct Case {
        const char* what;
        QString cycle;
        bool iscb;
        bool excluded;
        double coldCharge;
    };
    // 3 residents at 15 each; cold water otherwise 2 a unit over a usage of 4.
    const Case cases[] = {
        {"quarterly, meters read with the cycle: x N", kQuarterly, false, false, 135},
        {"quarterly, meters read every month", kQuarterly, true, false, 45},
        {"monthly", kMonthly, false, false, 45},
        {"by the day, meters read with the cycle: nothing shared", "按天交租", false, false, 8},
        {"cold water excluded", kMonthly, false, true, 0},
    };
    for (const Case& c : cases) {
        // A new fixture and engine per case keeps rooms and settings from leaking between cases.
        BillingFixture local;
        const qint64 r = local.addRoom({{"expand11", true}, {"expand12", 15.0}, {"z2", 2.0}});
        const qint64 k = local.addClient("王五");
        local.addTenancy(r, k, {{"jzlx", c.cycle}, {"jznum", 3}, {"isls", c.excluded}});
        Settings s;
        s.cs.iscb = c.iscb;
        Tclass_ctr_CB engine(local.db(), s);
        // Sets the readings directly, without a prefill, since only the cold-water charge is
        // checked.
        BillRow bill{{"upls", 0.0}, {"ls", 4.0}};
        ASSERT_TRUE(engine.ComputeBill(bill, r, "202404").ok) << c.what;
        EXPECT_DOUBLE_EQ(num(bill, "lsfy"), c.coldCharge) << c.what;
    }
}

TEST_F(BillingEngine, SettingsThatRoundAndMultiply) {
    rent({{"z1", 25.0}, {"rssh", 0.1}, {"bl1", 2}, {"z4", 0.333}, {"yskye", 0.4}});
    // isSdbl applies the room's bl1 multiplier of 2: hot 50 × 25 × 1.1 × 2 = 2750.
    settings.login.isSdbl = true;
    settings.cs.dd3 = true;
    settings.cs.ismoney = true;
    BillRow bill = prefilled("202403", {10, 70, 30, 41.5});
    ASSERT_TRUE(engine().ComputeBill(bill, room, "202403").ok);
    EXPECT_DOUBLE_EQ(num(bill, "rsfy"), 2750);
    EXPECT_DOUBLE_EQ(num(bill, "mqfy"), 1);  // 0.4995 whole
    // The parts sum to 5751.4, but with ismoney the total is whole yuan.
    EXPECT_DOUBLE_EQ(num(bill, "zj"), 5751); // 3000 + 2750 + 1 + 0.4
}

TEST_F(BillingEngine, ElectricitySurchargeOnTheBill) {
    rent({{"z3", 1.0}});
    settings.cs.md3 = true;
    settings.cs.md1 = 100;
    settings.cs.md2 = 10;
    // The surcharge points are: 100 units, at the md1 limit, add nothing; 101 adds 20; 250 adds
    // 30. At a price of 1, ydfy is the usage plus those units.
    for (auto [usage, units] : {std::pair{100.0, 0}, {101.0, 20}, {250.0, 30}}) {
        BillRow bill = prefilled("202403", {10, 20, 30 + usage, 40});
        ASSERT_TRUE(engine().ComputeBill(bill, room, "202403").ok);
        EXPECT_DOUBLE_EQ(num(bill, "zjdf"), units) << usage;
        EXPECT_DOUBLE_EQ(num(bill, "ydfy"), usage + units) << usage;
    }
}

TEST_F(BillingEngine, ARoomWithoutATenancyGivesAnEmptyBill) {
    // A room with a balance but no tenancy.
    room = fx.addRoom({{"yskye", 55.0}});
    BillRow bill{{"id", fx.nextId("cb")}, {"fw_id", room}};
    // The prefill still succeeds and the typed ls is accepted, but ComputeBill leaves rent, total
    // and tenant empty, ignoring the balance of 55.
    ASSERT_TRUE(engine().PrefillReading(bill, "202403", room, "张三", kMonthly, "5"));
    bill.insert("ls", 3.0);
    const ComputeOutcome out = engine().ComputeBill(bill, room, "202403");
    ASSERT_TRUE(out.ok);
    EXPECT_DOUBLE_EQ(num(bill, "fwzj"), 0);
    EXPECT_DOUBLE_EQ(num(bill, "zj"), 0);
    EXPECT_EQ(bill.value("lxr").toString(), QString());
    fx.db().insert("cb", bill.toMap());
    EXPECT_TRUE(
        fx.db()
            .selectOne("select up_cbdatetime,enddate from cb where id=?", {bill.value("id")})
            ->isNull("up_cbdatetime"));
}

TEST_F(BillingEngine, EscalatedBillRentOnlyInTheMonthRentIsDue) {
    // Quarterly tenant paid until 2024-06-05; the rent stepped to 3300 on 2024-01-01.
    rent({{"is_dz1", true}, {"dzrq1", QDate(2024, 1, 1)}, {"dzzj1", 3300.0}},
         {{"jzlx", kQuarterly}});
    struct Case {
        const char* what;
        bool isDz;
        const char* month;
        QDate start;
        QDate end;
        double rent;
    };
    const Case cases[] = {
        {"due month: the stepped rent for the period", true, "202406", QDate(2024, 6, 6),
         QDate(2024, 9, 5), 9900},
        {"not due: nothing, as without escalation", true, "202404", QDate(2024, 4, 6),
         QDate(2024, 6, 5), 0},
        {"escalation off", false, "202406", QDate(2024, 6, 6), QDate(2024, 9, 5), 9000},
    };
    for (const Case& c : cases) {
        settings.login.isDz = c.isDz;
        BillRow bill{{"jzlx", kQuarterly}, {"cb_update", c.start}, {"zjyxq", c.end}};
        EXPECT_EQ(engine().EscalatedBillRent(bill, room, c.month, kQuarterly),
                  Money::fromYuan(c.rent))
            << c.what;
    }
}

TEST_F(BillingEngine, EscalatedBillRentSplitsAPeriodAcrossAStep) {
    // The step on 2024-07-01 falls inside the quarter that starts on 2024-06-06.
    rent({{"is_dz1", true}, {"dzrq1", QDate(2024, 7, 1)}, {"dzzj1", 3300.0}, {"z2", 1.0}},
         {{"jzlx", kQuarterly}});
    settings.login.isDz = true;
    BillRow bill = prefilled("202406", {15, 20, 30, 40});
    ASSERT_TRUE(engine().ComputeBill(bill, room, "202406").ok);
    // Before the split: 9000 rent plus cold 15-10=5 units at 1.
    EXPECT_DOUBLE_EQ(num(bill, "zj"), 9005);
    bill.insert("cb_update", QDate(2024, 6, 6));
    bill.insert("zjyxq", QDate(2024, 9, 5));
    bill.insert("ft_sf", 12.5);
    // Replaces the rent with the split one and rebuilds zj and ssje, keeping the water charge and
    // ft_sf. The split is 2500 + 6600 + 550 = 9650, and the boundary and the counts of days and
    // months are stored in the dz_* columns.
    engine().ApplyEscalatedRent(bill, room, "202406");
    // 2024-06-06 .. 07-01: 25 days at 3000; 07-01 .. 09-05: 2 months 4 + 1 days at 3300
    const double rent = 3000 * 25 / 30.0 + 2 * 3300 + 3300 * 5 / 30.0;
    EXPECT_DOUBLE_EQ(num(bill, "fwzj"), Money::fromYuan(rent).yuan());
    EXPECT_DOUBLE_EQ(num(bill, "zj"), Money::fromYuan(rent + 5 + 12.5).yuan());
    EXPECT_DOUBLE_EQ(num(bill, "ssje"), num(bill, "zj"));
    EXPECT_EQ(bill.value("dz_sjd").toDate(), QDate(2024, 7, 1));
    EXPECT_EQ(bill.value("dz_day1").toInt(), 25);
    EXPECT_EQ(bill.value("dz_month2").toInt(), 2);
    EXPECT_EQ(bill.value("dz_day2").toInt(), 5);
}

TEST_F(BillingEngine, FromCheckInToTheFirstBillOfTheCycle) {
    // Quarterly check-in on 2024-04-20, payday 5: the first period runs to 2024-07-05.
    const QDate start(2024, 4, 20);
    const Payday payday = Payday::fromDay(5);
    // A quarter from check-in 2024-04-20, ending on payday 5, reaches 2024-07-05.
    const QDate paidUntil = NextDueDate(kQuarterly, payday, start);
    ASSERT_EQ(paidUntil, QDate(2024, 7, 5));
    rent({{"zjyxq", paidUntil}, {"z3", 1.0}}, {{"jzlx", kQuarterly},
                                               {"startdate", start},
                                               {"cs_cb_date", start},
                                               {"zjyxq_zx", paidUntil}});

    QVariantMap checkin{
        {"fw_id", room}, {"jfdate", 5}, {"startdate", start}, {"zjyxq_zx", paidUntil}};
    // The first charge for 2024-04-20 to 2024-07-05 at a rent of 3000 is expected to be 7600.
    EXPECT_EQ(
        CheckinFirstCharge(fx.db(), settings, kQuarterly, checkin, Money::fromYuan(3000)).rent,
        Money::fromYuan(7600));

    // May is not a due month, so no rent is billed. The previous read date is the check-in, and
    // electricity 45-30=15 at 1 gives 15.
    BillRow may = prefilled("202405", {10, 20, 45, 40});
    ASSERT_TRUE(engine().ComputeBill(may, room, "202405").ok);
    EXPECT_DOUBLE_EQ(num(may, "fwzj"), 0);
    EXPECT_EQ(may.value("up_cbdatetime").toDate(), start);
    EXPECT_DOUBLE_EQ(num(may, "ydfy"), 15);

    BillRow july = prefilled("202407", {10, 20, 45, 40});
    ASSERT_TRUE(engine().ComputeBill(july, room, "202407").ok);
    EXPECT_DOUBLE_EQ(num(july, "fwzj"), 9000);
    // After the first period, each due date moves a full quarter.
    EXPECT_EQ(AdvanceDueDate(kQuarterly, payday, QDate(2024, 7, 5)), QDate(2024, 10, 5));
}

TEST_F(BillingEngine, MonthEndPaydayInFebruary) {
    // Payday 0 means the month's last day; it stays 0 in jfdate while jfdate1 gets 29.
    rent({}, {{"jfdate", 0}});
    BillRow bill = prefilled("202402");
    EXPECT_EQ(bill.value("cb_update").toDate(), QDate(2024, 2, 29));
    ASSERT_TRUE(engine().ComputeBill(bill, room, "202402").ok);
    EXPECT_EQ(bill.value("jfdate1").toString(), "29");
    EXPECT_EQ(bill.value("jfdate").toInt(), 0);
}

TEST_F(BillingEngine, ReadAheadMakesTheSameBillsInAFewStatements) {
    rent({{"yskye", 12.5}});
    const qint64 withBills = room;
    for (const auto& [month, ls, extra] : std::vector<std::tuple<const char*, double, QVariantMap>>{
             {"202402", 15, {}},
             {"202403", 18, {}},
             {"202404", 25, {{"isover", false}}},
             {"202406", 77, {{"lxr", "李四"}}}})
        fx.addBill(withBills, merged({{"thismonth", month}, {"lxr", "张三"}, {"ls", ls}}, extra));
    rent({}, {{"jzlx", kQuarterly}});
    const qint64 noBills = room;
    // expand10 false gives a vacant room, so the batch also covers a room without a tenancy.
    const qint64 vacant = fx.addRoom({{"expand10", false}});
    const std::vector<qint64> rooms{withBills, noBills, vacant};

    const auto billsOf = [&](Tclass_ctr_CB& e) {
        std::vector<BillRow> out;
        for (qint64 r : rooms) {
            BillRow bill{{"fw_id", r}, {"thismonth", "202405"}};
            // Return values are ignored: both runs make the same calls, so the bills they produce
            // must match whatever each step returns.
            e.PrefillReading(bill, "202405", r, "张三", kMonthly, "5");
            bill.insert("ls", 30.0);
            e.ComputeBill(bill, r, "202405");
            out.push_back(bill);
        }
        return out;
    };
    // A separate engine with no read-ahead gives the expected bills, so the two runs share no
    // cached state.
    Tclass_ctr_CB oneByOne(fx.db(), settings);
    const std::vector<BillRow> expected = billsOf(oneByOne);

    Tclass_ctr_CB batch(fx.db(), settings);
    const qint64 start = fx.db().statementsRun();
    batch.readAhead(rooms);
    const std::vector<BillRow> got = billsOf(batch);
    // readAhead plus all three bills must take at most 5 statements.
    EXPECT_LE(fx.db().statementsRun() - start, 5);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "room " << rooms[i];
    EXPECT_DOUBLE_EQ(num(got[0], "upls"), 18);
}

// The flags of the batch reads hold for most rows: searched by their indexes,
// a run over thousands of rooms reads every paid bill once per chunk of ids.
TEST_F(BillingEngine, ReadAheadSearchesByTheIdListsNotByTheFlagIndexes) {
    // EXPLAIN QUERY PLAN and its detail column come from SQLite.
    if (onPostgres())
        GTEST_SKIP() << "reads SQLite's query plans";
    rent();
    QStringList statements;
    // Captures each statement readAhead sends; the observer is cleared again right after.
    fx.db().setStatementObserver([&](const QString& sql) { statements << sql; });
    Tclass_ctr_CB(fx.db(), settings).readAhead({room});
    fx.db().setStatementObserver({});
    ASSERT_GE(statements.size(), 4);
    for (const QString& sql : statements) {
        // Binds the room id to every placeholder so each statement can be planned as readAhead ran
        // it.
        const QVariantList ids(sql.count(QLatin1Char('?')), room);
        QStringList plan;
        for (const Row& r : fx.db().select("explain query plan " + sql, ids))
            plan << r.text("detail");
        const QString shown = plan.join(QStringLiteral("; "));
        // ix_cb_open and ix_baseinfo_flag_rented are the flag indexes the batch reads must not
        // use.
        EXPECT_FALSE(shown.contains("ix_cb_open") || shown.contains("ix_baseinfo_flag_rented"))
            << shown.toStdString();
    }
}
