/*
 * Exercises the checkout rules on the sample room that addRentedRoom sets up, through
 * CheckoutFixture. It covers how the basis picks the previous readings, how meters are settled
 * into usages and charges, how the refund is summed and rounded, and what a confirmed checkout
 * writes and clears. Each refusal runs inside a rolled-back Transaction, and the table digests are
 * compared before and after, so any write made before a refusal shows as a changed digest. The
 * last test hands confirmation to expectAtomic, which returns a count of statements.
 */
#include "checkout_fixture.h"
#include "fault_injection.h"
#include "guards.h"
#include "room_occupancy.h"

#include <functional>

using namespace tenancy;

namespace {

using CheckoutTest = CheckoutFixture;

// With no bill, the previous readings come from the check-in row and the date is invalid. The
// deposits sum to 1000 + 500 + 300 + 200 = 2000.
TEST_F(CheckoutTest, PreviousReadingsComeFromTheTenantsNewestBillElseTheCheckIn) {
    CheckoutBasis b = basis();
    EXPECT_EQ(b.previous, (Readings{100, 200, 300, 400}));
    EXPECT_FALSE(b.lastReadingDate.isValid());
    EXPECT_EQ(b.tenant, "王五");
    EXPECT_EQ(b.phone, "13800001111");
    EXPECT_EQ(b.depositTotal, yuan(2000));

    // Bill 2 is this tenant's newest, so its readings 151..154 (for the value 150) are used. Bill
    // 3 is newer still but carries another name, so it is ignored.
    addBill(1, "王五", 120, "2021-04-01");
    addBill(2, "王五", 150, "2021-05-01");
    addBill(3, "赵六", 900, "2021-06-01"); // an earlier tenant's name
    b = basis();
    EXPECT_EQ(b.previous, (Readings{151, 152, 153, 154}));
    EXPECT_EQ(b.lastReadingDate, QDate(2021, 5, 1));
}

// The sample room's prices are 2, 3, 1 and 4 per unit. Each case resets the room and then applies
// its own assignments.
TEST_F(CheckoutTest, MeterUsagesAndCharges) {
    struct Case {
        const char* what;
        const char* room; // assignments on the room row
        QString cycle;
        bool multipliers;
        Readings finals;
        Readings usages;
        std::array<double, 4> charges;
    };
    const Case cases[] = {
        {"price x usage",
         "",
         "季度交租",
         false,
         {110, 210, 310, 410},
         {10, 10, 10, 10},
         {20, 30, 10, 40}},
        {"hot water 3 units, minimum 5",
         "zd1=5",
         "季度交租",
         false,
         {103, 200, 300, 400},
         {5, 0, 0, 0},
         {10, 0, 0, 0}},
        {"addend", "z31=2", "季度交租", false, {100, 200, 301, 400}, {0, 0, 3, 0}, {0, 0, 3, 0}},
        {"multiplier on",
         "bl3=10",
         "季度交租",
         true,
         {100, 200, 301.5, 400},
         {0, 0, 1.5, 0},
         {0, 0, 15, 0}},
        {"multiplier off",
         "bl3=10",
         "季度交租",
         false,
         {100, 200, 301.5, 400},
         {0, 0, 1.5, 0},
         {0, 0, 1.5, 0}},
        {"shop: typed by hand",
         "expand18='商铺出租'",
         "季度交租",
         false,
         {110, 210, 310, 410},
         {10, 10, 10, 10},
         {0, 0, 0, 0}},
        {"flat water quarterly",
         "expand11=1,expand12=15",
         "季度交租",
         false,
         {110, 210, 310, 410},
         {10, 0, 10, 10},
         {20, 90, 10, 40}},
        {"flat water by the day keeps the metered charge",
         "expand11=1,expand12=15",
         "按天交租",
         false,
         {110, 210, 310, 410},
         {10, 0, 10, 10},
         {20, 30, 10, 40}},
    };
    // A count of two makes the flat-water case visible: its expected 90 is six times the flat 15,
    // not the 30 that ten metered units at 3 would give.
    db->exec("update client_into set jznum=2 where id=1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set("zd1=0,z31=0,bl3=1,expand18='房屋出租',expand11=0,expand12=0");
        // An empty room string means the case changes nothing on the room row.
        if (*c.room)
            set(QString::fromUtf8(c.room));
        db->exec("update client_into set jzlx=? where id=1", {c.cycle});
        // Hot water 103 - 100 = 3 is raised to the minimum 5 and charged 5 × 2 = 10. Electricity
        // with addend 2 is 1 + 2 = 3 units at 1. With multiplier 10, the 1.5 units cost 15 only
        // when multipliers is true.
        const MeterSettlement m = settleMeters(basis(), c.finals, c.multipliers, {});
        ASSERT_TRUE(m.outcome.ok);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(m.meters[i].usage, c.usages[i]) << i;
            EXPECT_EQ(m.meters[i].charge, yuan(c.charges[i])) << i;
        }
    }
}

// The refund is deposits - rent due - penalty - charges - balance - fee. With whole set it is
// rounded to whole units, halves going up: 379.5 becomes 380, 379.7 becomes 380, 379.3 becomes 379
// and -1350.5 becomes -1350.
TEST_F(CheckoutTest, RefundRoundsAsAtCheckIn) {
    struct Case {
        double deposits, rentDue, penalty, charges, balance, fee;
        bool whole;
        double refund;
    };
    const Case cases[] = {
        {2000, 1500, 0, 120.5, 0, 0, false, 379.5},   {2000, 1500, 0, 120.5, 0, 0, true, 380},
        {2000, 1500, 0, 120.3, 0, 0, true, 380},      {2000, 1500, 0, 120.7, 0, 0, true, 379},
        {500, 1500, 200, 30, 100, 20, false, -1350}, // the tenant pays the difference
        {500, 1500, 200, 30.5, 100, 20, true, -1350},
    };
    for (const Case& c : cases) {
        RefundTerms t{yuan(c.deposits),  yuan(c.rentDue), yuan(c.penalty),
                      {yuan(c.charges)}, yuan(c.balance), {yuan(c.fee)}};
        EXPECT_EQ(checkoutRefund(t, c.whole), yuan(c.refund)) << c.refund;
    }
}

// The previous readings 101..104 come from the bill. Finals of 110 therefore give usages 9, 8, 7
// and 6, charged 18, 24, 7 and 24 at prices 2, 3, 1 and 4.
TEST_F(CheckoutTest, ConfirmationEndsTheTenancyAndFreesTheRoom) {
    addBill(1, "王五", 100, "2021-05-01");
    // Two flag-14 rows are added, one pointing at room 10 and one at room 11. Only the first must
    // be removed.
    db->exec("insert into baseinfo(id,flag,expand8) values(70,14,10),(71,14,11)");
    set("yskye=35.5");
    CheckoutRequest r = request({110, 110, 110, 110});
    r.rentDue = yuan(1500);
    r.penalty = yuan(100);
    r.fees[0] = yuan(20);
    r.date = QDate(2021, 6, 10);
    r.method = 7;
    r.memo = "提前退租";
    // Snapshot of the client row, which the confirmation must leave untouched.
    const auto client = db->select("select * from baseinfo where id=50").front().values();

    const CheckedOut done = confirm(r);
    ASSERT_TRUE(done.outcome.ok) << done.outcome.message.toStdString();

    const Row tenancy = *db->selectOne("select istrue,tfdate from client_into where id=1");
    EXPECT_FALSE(tenancy.boolean("istrue"));
    EXPECT_EQ(tenancy.date("tfdate"), QDate(2021, 6, 10));
    const Row roomRow = *db->selectOne("select * from baseinfo where id=10");
    EXPECT_FALSE(roomRow.boolean("expand10"));
    EXPECT_TRUE(roomRow.isNull("zjyxq"));
    EXPECT_EQ(roomRow.number("yskye"), 0);
    EXPECT_EQ(roomRow.text("tp"), "");
    EXPECT_EQ(roomRow.date("expand9"), QDate(2021, 6, 10));
    // The row for room 11 survives.
    EXPECT_EQ(db->scalar("select count(*) from baseinfo where flag=14").toInt(), 1);
    EXPECT_EQ(db->scalar("select count(*) from cb where istrue=1").toInt(), 0);
    EXPECT_EQ(db->select("select * from baseinfo where id=50").front().values(), client);

    const Row tf = *db->selectOne("select * from tf where id=?", {done.id});
    EXPECT_EQ(tf.text("dj_h"), "Tfd0000001");
    EXPECT_EQ(tf.text("fw_code"), "A#101");
    EXPECT_EQ(tf.text("glc"), "东区");
    EXPECT_EQ(tf.text("lxr"), "王五");
    EXPECT_EQ(tf.text("lxdh"), "13800001111");
    EXPECT_EQ(tf.text("jzlx"), "季度交租");
    EXPECT_EQ(tf.text("hth"), "1");
    EXPECT_EQ(tf.number("fwzj"), 1500);
    EXPECT_EQ(tf.number("yskye"), 35.5);
    EXPECT_EQ(tf.date("tfdate"), QDate(2021, 6, 10));
    // cldate lands five days after the checkout date.
    EXPECT_EQ(tf.date("cldate"), QDate(2021, 6, 15));
    EXPECT_EQ(tf.number("uprs"), 101);
    EXPECT_EQ(tf.number("rskd"), 110);
    EXPECT_EQ(tf.number("rsyl1"), 9);
    EXPECT_EQ(tf.number("lsfy"), 24); // 8 units at 3
    EXPECT_EQ(tf.number("yj1"), 1000);
    EXPECT_EQ(tf.number("yj"), 2000);
    // 2000 - 1500 - 100 - 20 - 35.5 - (18 + 24 + 7 + 24)
    EXPECT_EQ(tf.number("tfje"), 271.5);
    EXPECT_EQ(tf.text("dxze"), "贰佰柒拾壹元伍角");
    EXPECT_EQ(tf.integer("sflx_type"), 7);
    EXPECT_EQ(tf.text("memo"), "提前退租");
    EXPECT_EQ(tf.text("kdr"), "张会计");
    EXPECT_EQ(tf.text("sfr"), "张会计");
    const Row log = *db->selectOne("select * from log1");
    EXPECT_EQ(log.text("dz"), kCheckoutTitle);
    EXPECT_EQ(log.text("fw_code"), "A#101");
    EXPECT_EQ(log.text("zkhname"), "王五");

    // The next tenant starts from the final readings.
    EXPECT_EQ(latestCheckoutReadings(*db, 10), (MeterReadings{110, 110, 110, 110}));
}

// On a room let as 商铺出租 the meter charges are typed by hand, so the request's charges are used.
// ismoney asks for whole units: 1000 - 10 - 20.25 - 0 - 5 = 964.75 becomes 965.
TEST_F(CheckoutTest, TypedChargesAndChangedDepositsAreTaken) {
    set("expand18='商铺出租'");
    CheckoutRequest r = request();
    r.charges = Charges{yuan(10), yuan(20.25), yuan(0), yuan(5)};
    r.deposits = Deposits{yuan(1000), yuan(0), yuan(0), yuan(0)};
    settings.cs.ismoney = true;
    const CheckedOut done = confirm(r);
    ASSERT_TRUE(done.outcome.ok);
    const Row tf = *db->selectOne("select * from tf");
    EXPECT_EQ(tf.number("lsfy"), 20.25);
    EXPECT_EQ(tf.number("yj"), 1000);
    EXPECT_EQ(tf.number("yj2"), 0);
    EXPECT_EQ(tf.number("tfje"), 965); // 964.75 in whole units
    EXPECT_EQ(tf.text("dxze"), "玖佰陆拾伍元整");
}

TEST_F(CheckoutTest, RefusalsWriteNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Readings finals;
        QString message;
    };
    const Case cases[] = {
        {"no data right",
         [this] { admin.rights.remove("expand17"); },
         {110, 210, 310, 410},
         guards::kNoDataRight},
        {"unpaid bill",
         [this] { addBill(9, "王五", 100, "2021-06-01", true); },
         {110, 210, 310, 410},
         kUnpaidBillRefusal},
        {"vacant room",
         [this] { db->exec("update client_into set istrue=0"); },
         {110, 210, 310, 410},
         "A#101房号还没出租，请核对!"},
        {"hot water backwards", [] {}, {99, 210, 310, 410}, "热水现刻度不能小于前刻度!"},
        {"gas backwards", [] {}, {110, 210, 310, 399.5}, "煤气现刻度不能小于前刻度!"},
    };
    // Copy of the session, so that rights removed by a case can be restored; the transaction rolls
    // back only the database.
    const Session operatorBefore = admin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transaction arrangement(*db); // rolled back after each case
        c.arrange();
        // The digests are taken after arranging, so only writes made by confirm itself can change
        // them.
        const auto before = tableDigests(*db);
        const CheckedOut done = confirm(request(c.finals));
        EXPECT_FALSE(done.outcome.ok);
        EXPECT_EQ(done.outcome.message, c.message);
        EXPECT_EQ(tableDigests(*db), before);
        admin = operatorBefore;
    }
}

// expectAtomic receives the confirm call and returns a statement count. The check below requires
// at least the ten statements listed.
TEST_F(CheckoutTest, ConfirmationIsAllOrNothing) {
    addBill(1, "王五", 100, "2021-05-01");
    db->exec("insert into baseinfo(id,flag,expand8) values(70,14,10)");
    const int statements = expectAtomic(*db, [&] { return confirm(request()).outcome.ok; });
    // reads, id, number, four vacating statements and the row
    EXPECT_GE(statements, 10);
}

} // namespace
