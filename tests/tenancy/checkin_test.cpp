/*
 * Tests tenancy::Checkin, which opens a check-in form for a room as a QVariantMap, recomputes it
 * as dates, cycle or amounts change, and confirms it into a tenancy row. It also covers the free
 * functions behind the form's defaults: the proposed end date, the settlement day and the typed
 * payday. Each test builds a new Checkin from the fixture's database, settings, session and clock,
 * so a change to settings made in a test takes effect on the next service() call. Refusals are
 * checked against tableDigests, and expectAtomic checks that a confirm writes all or nothing.
 */
#include "checkin.h"
#include "checkin_fixture.h"
#include "fault_injection.h"
#include "guards.h"
#include "new_tenancy.h"

namespace {

using tenancy::Checkin;
using tenancy::PaydayRule;

struct CheckinTest : CheckinFixture {
    Checkin service() { return Checkin(*db, settings, session, clock); }
    QVariantMap opened(qint64 roomId = kRoom) {
        QVariantMap t = service().open(roomId);
        pickClient(t);
        // Picks the default client, so confirm passes the client check.
        return t;
    }
};

} // namespace

TEST(NewTenancy, EndDateIsOneYearOnLessADay) {
    const struct {
        QDate start, end;
    } cases[] = {
        {QDate(2024, 2, 29), QDate(2025, 2, 27)},
        {QDate(2024, 3, 15), QDate(2025, 3, 14)},
        {QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {QDate(2023, 3, 1), QDate(2024, 2, 29)},
    };
    // One year on, less a day: from 2024-02-29 the year step lands on 2025-02-28 and a day less
    // gives 2025-02-27; from 2023-03-01 it gives 2024-02-29 in the leap year.
    for (const auto& c : cases)
        EXPECT_EQ(tenancy::proposedEnd(c.start), c.end) << c.start.toString().toStdString();
}

TEST(NewTenancy, SettlementDayFollowsTheSettingAndTheRule) {
    const struct {
        int mrjz;
        int day;
        PaydayRule rule;
        int payday;
    } cases[] = {
        {-1, 1, PaydayRule::Checkin, 0},  {-1, 30, PaydayRule::Checkin, 0},
        {-1, 31, PaydayRule::Checkin, 0}, {-1, 15, PaydayRule::Checkin, 14},
        {-1, 2, PaydayRule::Checkin, 1},  {5, 15, PaydayRule::Checkin, 5},
        {0, 15, PaydayRule::Checkin, 0},  {5, 20, PaydayRule::Swap, 20},
        {0, 31, PaydayRule::Swap, 31},    {-1, 15, PaydayRule::Swap, 14},
        {-1, 31, PaydayRule::Swap, 0},
    };
    // With mrjz -1 and the Checkin rule the day is the start day less one (15 gives 14), but
    // starts on the 1st, 30th and 31st give 0; a setting of 0 or more is used as it is. Under Swap
    // a setting of 0 or more gives the start day itself, while -1 acts as under Checkin.
    for (const auto& c : cases) {
        Settings s;
        s.cs.mrjz = c.mrjz;
        const QDate start(2024, 3, c.day);
        EXPECT_EQ(tenancy::newTenancyPayday(s, start, c.rule), c.payday)
            << c.mrjz << " day " << c.day;
        // The form's defaults take jfdate from the same computation.
        EXPECT_EQ(tenancy::newTenancyDefaults(s, start, c.rule).value("jfdate").toInt(), c.payday);
    }
}

TEST(NewTenancy, TypedSettlementDays) {
    const struct {
        const char* text;
        std::optional<int> day;
    } cases[] = {{"5", 5},
                 {"00", 0},
                 {"0", 0},
                 {"-1", -1},
                 {" 28 ", 28},
                 {"31", 31},
                 {"32", std::nullopt},
                 {"-2", std::nullopt},
                 {"五", std::nullopt},
                 {"", std::nullopt},
                 {"1.5", std::nullopt}};
    // Accepted are integers from -1 to 31 after trimming, including "00"; anything else, an empty
    // text included, gives no value.
    for (const auto& c : cases)
        EXPECT_EQ(tenancy::paydayFromText(QString::fromUtf8(c.text)), c.day) << c.text;
}

TEST_F(CheckinTest, OpensWithTheRoomAndTheFirstCharge) {
    const QVariantMap t = service().open(kRoom);
    EXPECT_EQ(t["fw_code"].toString(), "A#101");
    EXPECT_EQ(t["fwcode"].toString(), "N101");
    EXPECT_EQ(t["glc"].toString(), "东区");
    EXPECT_EQ(t["startdate"].toDate(), QDate(2024, 4, 20));
    // Starts today and ends one year on less a day.
    EXPECT_EQ(t["enddate"].toDate(), QDate(2025, 4, 19));
    EXPECT_EQ(t["jfdate"].toInt(), 5);
    EXPECT_EQ(t["tq_ts"].toInt(), 5);
    // With payday 5 the first period runs from 20 April to 5 May; the utilities date and the
    // paid-up date start the same.
    EXPECT_EQ(t["zjyxq"].toDate(), QDate(2024, 5, 5));
    EXPECT_EQ(t["zjyxq_zx"].toDate(), QDate(2024, 5, 5));
    EXPECT_EQ(t["zjyxq_sd"].toDate(), QDate(2024, 5, 5));
    EXPECT_EQ(t["yxq1"].toDate(), QDate(2024, 10, 5));
    // 16 days of April's 30 at 3000, the fees the same way, and the deposits.
    EXPECT_DOUBLE_EQ(t["yjfy"].toDouble(), 1600);
    EXPECT_EQ(t["rzfzts"].toInt(), 16);
    // 50 × 16 / 30 = 26.666… gives 26.67 and 20 × 16 / 30 gives 10.67, each rounded to cents.
    EXPECT_DOUBLE_EQ(t["rzds"].toDouble(), 26.67);
    EXPECT_DOUBLE_EQ(t["rzqt"].toDouble(), 10.67);
    EXPECT_DOUBLE_EQ(t["sbyj"].toDouble(), 800);
    // 1600 + 26.67 + 10.67 + 800 deposits = 2437.34; what is received starts equal to it, so
    // nothing is owed.
    EXPECT_DOUBLE_EQ(t["ysje"].toDouble(), 2437.34);
    EXPECT_DOUBLE_EQ(t["hj"].toDouble(), 2437.34);
    EXPECT_DOUBLE_EQ(t["yskye"].toDouble(), 0);
    // An unknown room gives an empty map.
    EXPECT_TRUE(service().open(999).isEmpty());
}

TEST_F(CheckinTest, RecomputeWorksFromTheStartDate) {
    settings.cs.mrjz = -1;
    QVariantMap t = service().open(kRoom);
    // mrjz -1 puts payday a day before the start (20 → 19).
    EXPECT_EQ(t["jfdate"].toInt(), 19);
    t["startdate"] = QDate(2024, 3, 31);
    t["jfdate"] = -1;
    service().recompute(t);
    // A start on the 31st gives payday 0, and the first period ends on the last of the next month.
    EXPECT_EQ(t["jfdate"].toInt(), 0);
    EXPECT_EQ(t["zjyxq"].toDate(), QDate(2024, 4, 30));
    EXPECT_EQ(t["zjyxq_sd"].toDate(), QDate(2024, 4, 30));

    t["jzlx"] = "季度交租";
    t["zjyxq_sd"] = QDate(2024, 1, 1);
    // Changing the cycle to quarterly takes the period to 30 June and charges 3 × 3000 rent, but
    // leaves the utilities date as typed.
    service().cycleChanged(t);
    EXPECT_EQ(t["zjyxq"].toDate(), QDate(2024, 6, 30));
    EXPECT_EQ(t["zjyxq_zx"].toDate(), QDate(2024, 6, 30));
    EXPECT_EQ(t["zjyxq_sd"].toDate(), QDate(2024, 1, 1)) << "the cycle leaves the utilities' date";
    EXPECT_DOUBLE_EQ(t["yjfy"].toDouble(), 3 * 3000.0);
}

TEST_F(CheckinTest, EscalationPreviewFollowsTheDates) {
    settings.login.isDz = true;
    // A step-up of rent to 3300 on 1 May for room 101, used only when the isDz login setting is
    // on.
    db->exec("update baseinfo set is_dz1=1,dzrq1='2024-05-01',dzzj1=3300 where id=101");
    QVariantMap t = service().open(kRoom);
    // 1 May falls in the first period (20 April to 5 May), so the step date and new rent are
    // shown.
    EXPECT_EQ(t["dz_sjd"].toDate(), QDate(2024, 5, 1));
    EXPECT_DOUBLE_EQ(t["dz_newzj"].toDouble(), 3300);
    t["startdate"] = QDate(2024, 5, 10);
    // A start past the step clears both values.
    service().recompute(t);
    EXPECT_FALSE(t["dz_sjd"].toDate().isValid()) << "no split once the start is past the step";
    EXPECT_DOUBLE_EQ(t["dz_newzj"].toDouble(), 0);
}

TEST_F(CheckinTest, AmountsRoundTheTotal) {
    const struct {
        bool whole;
        double rent;
        double due;
    } cases[] = {
        {true, 2700.30, 2700}, {true, 2700.70, 2701},      {true, 2700.495, 2701},
        {true, 2700.50, 2701}, {false, 2700.456, 2700.46}, {false, 2700.30, 2700.30},
    };
    // Room 102 has no fees; yj1 set to 0 leaves the rent as the whole due.
    for (const auto& c : cases) {
        settings.cs.ismoney = c.whole;
        QVariantMap t = service().open(kOtherRoom);
        t["yj1"] = 0.0;
        t["yjfy"] = c.rent;
        // amountsChanged sets what is received to the new due, so this 1 is overwritten and the
        // balance is 0.
        t["hj"] = 1.0;
        service().amountsChanged(t);
        // Whole yuan rounds half up, so 2700.495 gives 2701; otherwise the total rounds to cents,
        // 2700.456 giving 2700.46.
        EXPECT_DOUBLE_EQ(t["ysje"].toDouble(), c.due) << c.rent;
        EXPECT_DOUBLE_EQ(t["hj"].toDouble(), c.due) << c.rent;
        EXPECT_DOUBLE_EQ(t["yskye"].toDouble(), 0);
    }
    QVariantMap t = service().open(kRoom);
    t["yj1"] = 1000.0;
    service().amountsChanged(t);
    // sbyj = new yj1 1000 + yj2 300, and due = 2437.34 + 500 more deposit = 2937.34.
    EXPECT_DOUBLE_EQ(t["sbyj"].toDouble(), 1300);
    EXPECT_DOUBLE_EQ(t["ysje"].toDouble(), 2937.34);
}

TEST_F(CheckinTest, ConfirmRentsTheRoomAndLinksTheClient) {
    QVariantMap t = opened();
    t["hj"] = 2000.0;
    // Static, so no service is needed: the balance is due less received, 2437.34 - 2000.
    Checkin::receivedChanged(t);
    EXPECT_DOUBLE_EQ(t["yskye"].toDouble(), 437.34);
    t["zjyxq_zx"] = QDate(2024, 5, 31);
    ASSERT_TRUE(service().confirm(t).ok);

    const Row r = room(kRoom);
    EXPECT_TRUE(r.boolean("expand10"));
    // The room takes the paid-up date typed in zjyxq_zx rather than the computed period end.
    EXPECT_EQ(r.date("zjyxq"), QDate(2024, 5, 31)) << "the typed paid-up date";
    EXPECT_EQ(r.date("zjyxq_sd"), QDate(2024, 5, 5));
    EXPECT_DOUBLE_EQ(r.number("yskye"), 437.34);
    EXPECT_EQ(r.text("tp"), "") << "the reservation mark is cleared";
    EXPECT_EQ(r.integer("tq_ts"), 5);

    const Row c = client(kClient);
    // The client gets the room's id, its code in zdb and js_man, the building's address in expand6
    // and the start date.
    EXPECT_EQ(c.integer("expand8"), kRoom);
    EXPECT_EQ(c.text("zdb"), "A#101");
    EXPECT_EQ(c.text("js_man"), "A#101");
    EXPECT_EQ(c.text("expand6"), "江南路1号");
    EXPECT_EQ(c.date("zjyxq"), QDate(2024, 4, 20));

    const Row ci = *db->selectOne("select * from client_into");
    EXPECT_EQ(ci.integer("id"), t["id"].toLongLong());
    // The contract number hth is the new row's id as text.
    EXPECT_EQ(ci.text("hth"), QString::number(ci.integer("id")));
    // The first document number of an empty table.
    EXPECT_EQ(ci.text("dj_h"), "Rzd0000001");
    EXPECT_TRUE(ci.boolean("istrue"));
    EXPECT_EQ(ci.text("zkhname"), "张三");
    EXPECT_EQ(ci.text("sfzh"), "110101199003071234");
    // The tenancy keeps both the computed period end and the typed paid-up date.
    EXPECT_EQ(ci.date("zjyxq"), QDate(2024, 5, 5));
    EXPECT_EQ(ci.date("zjyxq_zx"), QDate(2024, 5, 31));
    EXPECT_EQ(ci.date("cs_cb_date"), QDate(2024, 4, 20));
    EXPECT_EQ(ci.text("kdr"), "张会计");
    // jzlx_old records the cycle the tenancy started with.
    EXPECT_EQ(ci.text("jzlx_old"), "月交租");
    EXPECT_EQ(ci.text("dxze"), "贰仟元整");
    EXPECT_DOUBLE_EQ(ci.number("ysje"), 2437.34);
    // One log row names the room, the client and the operator.
    EXPECT_EQ(count("select count(*) from log1 where dz='入住登记' and fw_code='A#101' and "
                    "zkhname='张三' and czr='张会计'"),
              1);
}

TEST_F(CheckinTest, DepositsAreChargedWithoutTouchingADepositBox) {
    // A room saved before its total was kept: deposits 3000 + 100, total "0".
    db->exec("update baseinfo set expand4='0',yj1=3000,yj2=100 where id=102");
    // sbyj is summed from yj1 and yj2 (3100), not taken from the room's stored total '0'.
    QVariantMap t = opened(kOtherRoom);
    EXPECT_DOUBLE_EQ(t["sbyj"].toDouble(), 3100);
    // 16 days of April's 30 at 1800, and the deposits.
    EXPECT_DOUBLE_EQ(t["yjfy"].toDouble(), 960);
    EXPECT_DOUBLE_EQ(t["ysje"].toDouble(), 4060);
    EXPECT_DOUBLE_EQ(t["hj"].toDouble(), 4060);
    ASSERT_TRUE(service().confirm(t).ok);
    const Row ci = *db->selectOne("select sbyj,yj1,yj2,ysje,hj,yskye from client_into");
    EXPECT_DOUBLE_EQ(ci.number("sbyj"), 3100);
    EXPECT_DOUBLE_EQ(ci.number("yj1") + ci.number("yj2"), 3100);
    EXPECT_DOUBLE_EQ(ci.number("ysje"), 4060);
    EXPECT_DOUBLE_EQ(ci.number("yskye"), 0);
    // Confirm rewrites the room's deposit total from its deposits.
    EXPECT_EQ(room(kOtherRoom).money("expand4"), Money::fromYuan(3100))
        << "the room's total mended";
}

TEST_F(CheckinTest, PeriodEndFollowsTheCycleWhateverTheOrder) {
    QVariantMap t = opened();
    t["jzlx"] = "季度交租";
    service().cycleChanged(t);
    t["startdate"] = QDate(2024, 4, 25);
    // The cycle was changed before the start date and again after, without cycleChanged the second
    // time.
    service().recompute(t);
    t["jzlx"] = "半年交租"; // chosen, the box not left yet
    ASSERT_TRUE(service().confirm(t).ok);
    // 2024-10-05 is the half-yearly end, the same as yxq1 on opening, so confirm derives the
    // period from the cycle it is handed.
    EXPECT_EQ(db->selectOne("select zjyxq from client_into")->date(0), QDate(2024, 10, 5));
}

TEST_F(CheckinTest, ReletRoomStartsFromTheLastCheckoutReadings) {
    // Room 101 has two checkouts and room 102 one; only the latest of room 101 (2024-03-31) should
    // count.
    db->exec("insert into tf(id,fw_id,tfdate,rskd,lskd,dbkd,mqkd) values"
             "(1,101,'2023-01-10',1,2,3,4),(2,101,'2024-03-31',12.5,230,4501,77),"
             "(3,102,'2024-04-01',9,9,9,9)");
    QVariantMap t = opened();
    EXPECT_DOUBLE_EQ(t["rs"].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(t["ls"].toDouble(), 230);
    EXPECT_DOUBLE_EQ(t["df"].toDouble(), 4501);
    EXPECT_DOUBLE_EQ(t["mq"].toDouble(), 77);
    ASSERT_TRUE(service().confirm(t).ok);
    const Row ci = *db->selectOne("select rs,ls,df,mq from client_into");
    // Column 2 of the select is df; the opening readings are stored on confirm.
    EXPECT_DOUBLE_EQ(ci.number(2), 4501);
}

TEST_F(CheckinTest, RefusalsWriteNothing) {
    // Room 102 is marked rented so the rented-room case is refused.
    db->exec("update baseinfo set expand10=1 where id=102");
    Session clerk = session;
    // Without expand17 the clerk lacks the data right.
    clerk.rights.remove("expand17");
    const struct {
        const char* name;
        std::function<void(QVariantMap&)> change;
        QString message;
        // When set, the case runs with the clerk instead of the full session.
        bool noRight = false;
    } cases[] = {
        {"no right", [](QVariantMap&) {}, guards::kNoDataRight, true},
        {"no client", [](QVariantMap& t) { t["zkhname"] = ""; }, "客户名称不能为空!"},
        {"no cycle", [](QVariantMap& t) { t["jzlx"] = ""; }, "收费类型不能为空!"},
        {"start after end",
         [](QVariantMap& t) {
             t["startdate"] = QDate(2024, 5, 2);
             t["enddate"] = QDate(2024, 5, 1);
         },
         tenancy::kStartAfterEnd},
        {"no end", [](QVariantMap& t) { t["enddate"] = QVariant(); }, "合同结束日期不能为空!"},
        {"rented room",
         [](QVariantMap& t) {
             t["fw_id"] = 102;
             t["fw_code"] = "A#102";
         },
         "A#102房号已出租,请核对!"},
        {"unknown client", [](QVariantMap& t) { t["kh_id"] = 999; }, tenancy::kNoSuchClient},
    };
    const auto before = tableDigests(*db);
    for (const auto& c : cases) {
        QVariantMap t = opened();
        c.change(t);
        // A new Checkin per case, since the session is fixed at construction.
        const Checkin checkin(*db, settings, c.noRight ? clerk : session, clock);
        const Outcome o = checkin.confirm(t);
        EXPECT_FALSE(o.ok) << c.name;
        EXPECT_EQ(o.message, c.message) << c.name;
        // A refused confirm never assigns an id to the form.
        EXPECT_FALSE(t.contains("id")) << c.name;
    }
    EXPECT_EQ(tableDigests(*db), before);
}

TEST_F(CheckinTest, SecondCheckinOfTheRoomIsRefused) {
    QVariantMap first = opened();
    // Both forms are opened while the room is still free, so only confirm can catch the second
    // check-in.
    QVariantMap second = opened();
    pickClient(second, kOtherClient);
    ASSERT_TRUE(service().confirm(first).ok);
    EXPECT_EQ(service().confirm(second).message, "A#101房号已出租,请核对!");
    EXPECT_EQ(count("select count(*) from client_into"), 1);
    // The refused second client is not linked to any room.
    EXPECT_EQ(client(kOtherClient).integer("expand8"), 0);
}

TEST_F(CheckinTest, ConfirmIsAllOrNothing) {
    const int statements = expectAtomic(*db, [&] {
        QVariantMap t = opened();
        return service().confirm(t).ok;
    });
    // At least eight statements, so the fault injection covers every write of a confirm.
    EXPECT_GE(statements, 8);
}
