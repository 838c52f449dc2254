/*
 * Tests tenancy::RoomSwap, which moves a live tenancy to another room. SetUp checks the client
 * into kRoom on a quarterly cycle, sets balances on both rooms and a past tf row for kOtherRoom,
 * then moves the clock on. open builds a SwapDraft with a checkout map for the old room and a
 * tenancy map for the new one, chooseNewRoom checks and fills in the target, and confirm checks
 * again and writes. service() builds a new RoomSwap on each call, so only the database carries
 * state between steps.
 */
#include "checkin.h"
#include "checkin_fixture.h"
#include "fault_injection.h"
#include "room_occupancy.h"
#include "room_swap.h"

namespace {

// 张三 moved into A#101 on 2024-04-20 (quarterly, deposits 500 + 300 and
// 100 more, readings 10/20/300/4); the swap happens on 2024-06-10.
struct RoomSwapTest : CheckinFixture {
    void SetUp() override {
        CheckinFixture::SetUp();
        tenancy::Checkin checkin(*db, settings, session, clock);
        QVariantMap t = checkin.open(kRoom);
        pickClient(t);
        // Each change is followed by its handler, cycleChanged after jzlx and amountsChanged after
        // yj3, before confirm.
        t["jzlx"] = "季度交租";
        checkin.cycleChanged(t);
        t["yj3"] = 100.0;
        checkin.amountsChanged(t);
        t["rs"] = 10.0;
        t["ls"] = 20.0;
        t["df"] = 300.0;
        t["mq"] = 4.0;
        ASSERT_TRUE(checkin.confirm(t).ok);
        // The old room holds balance 75 and a special tp, the new room -20; the swap must zero the
        // former and keep the latter.
        db->exec("update baseinfo set yskye=75,tp='特殊' where id=101");
        db->exec("update baseinfo set yskye=-20 where id=102");
        // The only tf row for kOtherRoom; its lskd of 6 becomes the new tenancy's ls.
        db->exec("insert into tf(id,fw_id,tfdate,rskd,lskd,dbkd,mqkd) "
                 "values(7,102,'2024-01-31',5,6,7,8)");
        clock.set(QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
    }
    tenancy::RoomSwap service() { return tenancy::RoomSwap(*db, settings, session, clock); }
    // A refused open yields an empty optional: EXPECT_TRUE records the failure and an empty draft
    // lets the test go on.
    tenancy::SwapDraft opened() {
        auto d = service().open(kRoom);
        EXPECT_TRUE(d);
        return d.value_or(tenancy::SwapDraft{});
    }
};

} // namespace

TEST_F(RoomSwapTest, OpensWithTheOldTenancyAndReadings) {
    tenancy::SwapDraft d = opened();
    EXPECT_EQ(d.oldRoomCode, "A#101");
    EXPECT_EQ(d.oldPaidUntil, QDate(2024, 7, 5));
    EXPECT_EQ(d.checkout["lxr"].toString(), "张三");
    EXPECT_EQ(d.checkout["lxdh"].toString(), "13800000001");
    EXPECT_EQ(d.checkout["jzlx"].toString(), "季度交租");
    // yj and tfje both equal the three deposits, 500 + 300 + 100 = 900.
    EXPECT_DOUBLE_EQ(d.checkout["yj"].toDouble(), 900);
    EXPECT_DOUBLE_EQ(d.checkout["tfje"].toDouble(), 900);
    EXPECT_DOUBLE_EQ(d.checkout["fwzj"].toDouble(), 3000);
    // With no bills the readings come from the check-in: rs 10 fills uprs and rskd, and df 300
    // fills dbkd.
    EXPECT_DOUBLE_EQ(d.checkout["uprs"].toDouble(), 10);
    EXPECT_DOUBLE_EQ(d.checkout["rskd"].toDouble(), 10);
    EXPECT_DOUBLE_EQ(d.checkout["dbkd"].toDouble(), 300);
    EXPECT_EQ(d.tenancy["zkhname"].toString(), "张三");
    EXPECT_EQ(d.tenancy["jfdate"].toInt(), 10) << "a swap settles on the day it starts";

    // With bills, the latest bill of the tenant gives the readings.
    db->exec("insert into cb(id,fw_id,lxr,thismonth,rs,ls,df,mq,isover) values"
             "(1,101,'张三','202405',11,22,333,5,1),(2,101,'张三','202406',12,24,350,6,1),"
             "(3,101,'王五','202407',99,99,99,99,1)");
    d = opened();
    // Bill 2, month 202406, is the tenant's latest; bill 3 is later but under another lxr, so it
    // is skipped.
    EXPECT_DOUBLE_EQ(d.checkout["upls"].toDouble(), 24);
    EXPECT_DOUBLE_EQ(d.checkout["lskd"].toDouble(), 24);
    EXPECT_DOUBLE_EQ(d.checkout["mqkd"].toDouble(), 6);

    QString refusal;
    EXPECT_FALSE(service().open(kOtherRoom, &refusal));
    EXPECT_EQ(refusal, "A#102还没出租，请核对!");
}

TEST_F(RoomSwapTest, SwapKeepsDepositsAndMovesTheClient) {
    tenancy::SwapDraft d = opened();
    EXPECT_EQ(service().chooseNewRoom(d, kRoom).message, tenancy::kNewRoomTaken);
    ASSERT_TRUE(service().chooseNewRoom(d, kOtherRoom).ok);
    EXPECT_DOUBLE_EQ(d.tenancy["ls"].toDouble(), 6) << "the new room's last check-out";
    d.tenancy["memo"] = "换到102";
    ASSERT_TRUE(service().confirm(d).ok);

    const Row old = room(kRoom);
    // The old room is freed: expand10 off, balance 75 zeroed, zjyxq cleared and expand9 set to the
    // swap day.
    EXPECT_FALSE(old.boolean("expand10"));
    EXPECT_DOUBLE_EQ(old.number("yskye"), 0);
    EXPECT_FALSE(old.date("zjyxq").isValid());
    EXPECT_EQ(old.date("expand9"), QDate(2024, 6, 10));
    const Row tf = *db->selectOne("select * from tf where fw_id=101");
    EXPECT_EQ(tf.text("dj_h"), "Tfd0000001");
    // Every previous reading equals its final one, so the old room's checkout records no usage.
    for (const auto& [previous, final] :
         {std::pair{"uprs", "rskd"}, {"upls", "lskd"}, {"upydl", "dbkd"}, {"upmqyl", "mqkd"}})
        EXPECT_DOUBLE_EQ(tf.number(previous), tf.number(final)) << previous;
    EXPECT_DOUBLE_EQ(tf.number("dbkd"), 300);
    EXPECT_EQ(tf.text("dxze"), "玖佰元整");

    const Row ended = *db->selectOne("select * from client_into where fw_id=101");
    // The old tenancy row is closed, not deleted.
    EXPECT_FALSE(ended.boolean("istrue"));
    EXPECT_EQ(ended.date("tfdate"), QDate(2024, 6, 10));
    const Row t = *db->selectOne("select * from client_into where fw_id=102");
    EXPECT_TRUE(t.boolean("istrue"));
    // The new tenancy takes the next Rzd number.
    EXPECT_EQ(t.text("dj_h"), "Rzd0000002");
    EXPECT_EQ(t.integer("kh_id"), kClient);
    // sbyj and ysje carry the 900 over, and yj3 keeps the extra 100.
    EXPECT_DOUBLE_EQ(t.number("sbyj"), 900);
    EXPECT_DOUBLE_EQ(t.number("yj3"), 100);
    EXPECT_DOUBLE_EQ(t.number("ysje"), 900);
    EXPECT_DOUBLE_EQ(t.number("yjfy"), 0);
    EXPECT_DOUBLE_EQ(t.number("fwzj"), 1800);
    EXPECT_EQ(t.text("jzlx"), "季度交租");
    EXPECT_EQ(t.integer("jfdate"), 5);
    // enddate is a year less a day after the original 2024-04-20 start, not after the swap day, so
    // the term end carries over.
    EXPECT_EQ(t.date("enddate"), QDate(2025, 4, 19));
    EXPECT_EQ(t.date("startdate"), QDate(2024, 6, 10));
    EXPECT_EQ(t.date("zjyxq"), QDate(2024, 7, 5));
    EXPECT_EQ(t.text("memo"), "换到102");

    const Row fresh = room(kOtherRoom);
    EXPECT_TRUE(fresh.boolean("expand10"));
    EXPECT_EQ(fresh.date("zjyxq"), QDate(2024, 7, 5)) << "the old paid-up date";
    EXPECT_DOUBLE_EQ(fresh.number("yskye"), -20) << "the new room's own balance";
    const Row c = client(kClient);
    EXPECT_EQ(c.integer("expand8"), kOtherRoom);
    EXPECT_EQ(c.text("zdb"), "A#102");
}

// Another desk collects for the old room and changes the new room's balance
// while the form is open: the swap moves the values as they are then.
TEST_F(RoomSwapTest, SwapCarriesThePaidUpDateAndBalanceAsTheyAreWhenConfirmed) {
    tenancy::SwapDraft d = opened();
    ASSERT_TRUE(service().chooseNewRoom(d, kOtherRoom).ok);
    db->exec("update baseinfo set zjyxq='2024-10-05' where id=101");
    db->exec("update baseinfo set yskye=-35 where id=102");
    ASSERT_TRUE(service().confirm(d).ok);
    const Row fresh = room(kOtherRoom);
    EXPECT_EQ(fresh.date("zjyxq"), QDate(2024, 10, 5));
    EXPECT_DOUBLE_EQ(fresh.number("yskye"), -35);
    const Row t = *db->selectOne("select * from client_into where fw_id=102");
    EXPECT_EQ(t.date("zjyxq"), QDate(2024, 10, 5));
    EXPECT_DOUBLE_EQ(t.number("yskye"), -35);
}

TEST_F(RoomSwapTest, RefusalsWriteNothing) {
    const auto before = tableDigests(*db);
    tenancy::SwapDraft none = opened();
    EXPECT_EQ(service().confirm(none).message, tenancy::kNoNewRoom);

    tenancy::SwapDraft late = opened();
    ASSERT_TRUE(service().chooseNewRoom(late, kOtherRoom).ok);
    // Occupancy is checked again at confirm: a live row added on 102 after chooseNewRoom makes
    // confirm refuse.
    db->exec("insert into client_into(id,fw_id,istrue) values(50,102,1)");
    EXPECT_EQ(service().confirm(late).message, tenancy::kNewRoomTaken);
    db->exec("delete from client_into where id=50");

    // An unfinished cb row (isover 0) on the old room also blocks the swap.
    db->exec("insert into cb(id,fw_id,istrue,isover) values(9,101,1,0)");
    EXPECT_EQ(service().confirm(late).message, tenancy::kUnpaidBillRefusal);
    db->exec("delete from cb where id=9");
    // The injected rows are removed first, so the digest shows that the refusals themselves wrote
    // nothing.
    EXPECT_EQ(tableDigests(*db), before);
}

TEST_F(RoomSwapTest, SwapIsAllOrNothing) {
    // opened and chooseNewRoom run inside the check too; the swap must span at least 12
    // statements.
    const int statements = expectAtomic(*db, [&] {
        tenancy::SwapDraft d = opened();
        return service().chooseNewRoom(d, kOtherRoom).ok && service().confirm(d).ok;
    });
    EXPECT_GE(statements, 12);
}
