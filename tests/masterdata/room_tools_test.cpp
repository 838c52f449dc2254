/*
 * Tests the free functions in room_tools: batch creation of rooms, display-order saving and
 * clearing, forced changes to a room's balance, dates and rent cycle, renumbering, and the special
 * mark. Each check returns an Outcome whose message the tests compare, and the all-or-nothing
 * tests reuse the shared room fixture as seed.
 */
#include "room_fixture.h"
#include "room_tools.h"
#include "statement_faults.h"

using namespace room_fixture;

namespace {

struct RoomToolsTest : ::testing::Test {
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
    FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(10, 11, 12))};
    Session admin = operatorWith(rightColumns());
    Session clerk = operatorWith({});

    void SetUp() override { addBase(*db); }

    // A batch in A栋 of type 14. deposits[1] ends up in yj2, fees[0] in expand13, fees[7] in field6
    // and prices[2] in z3, as the creation test reads back.
    static RoomBatch batch(const QString& numbers) {
        RoomBatch b;
        b.building = "A栋";
        b.numbers = numbers;
        b.typeId = 14;
        b.deposits[0] = Money::fromYuan(1000);
        b.deposits[1] = Money::fromYuan(50.5);
        b.rent = Money::fromYuan(1800);
        b.fees[0] = Money::fromYuan(25);
        b.fees[7] = Money::fromYuan(6);
        b.prices[2] = Money::fromYuan(1.2);
        return b;
    }
    // Collects the first column of every row as text.
    QStringList column(const QString& sql, const QVariantList& values = {}) {
        QStringList out;
        for (const Row& r : db->select(sql, values))
            out << r.valueAt(0).toString();
        return out;
    }
    int count(const QString& sql, const QVariantList& values = {}) {
        return db->scalar(sql, values).toInt();
    }
};

} // namespace

TEST_F(RoomToolsTest, BatchTextIsCutAtCommasTrimmedAndEmptyPiecesIgnored) {
    EXPECT_EQ(room_tools::batchNumbers("101, 102 ,103,"), QStringList({"101", "102", "103"}));
    EXPECT_EQ(room_tools::batchNumbers(" 101 "), QStringList({"101"}));
    EXPECT_EQ(room_tools::batchNumbers("101,,102"), QStringList({"101", "102"}));
    EXPECT_TRUE(room_tools::batchNumbers(" , ,").isEmpty());
}

// One room is created per number, in the order given. expand18 comes from A栋's rental kind, and
// expand4 is the deposit sum 1000 + 50.5 = 1050.5. bm_id stays null, unlike RoomRecords::save,
// which sets it to the id.
TEST_F(RoomToolsTest, BatchCreatesOneRoomPerNumberWithTheBuildingAndAmounts) {
    const Outcome o = room_tools::createRooms(*db, admin, batch("101, 102 ,103,"));
    EXPECT_EQ(o.message, room_tools::kBatchDone);
    EXPECT_EQ(column("select code from baseinfo where flag=4 order by id"),
              QStringList({"A栋#101", "A栋#102", "A栋#103"}));
    const auto room = db->selectOne("select * from baseinfo where code='A栋#102'");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->text("expand23"), "102");
    EXPECT_EQ(room->text("expand18"), "整租");
    EXPECT_EQ(room->text("expand30"), "A栋");
    EXPECT_EQ(room->text("fwlx"), "套房");
    EXPECT_EQ(room->integer("expand8"), 14);
    EXPECT_EQ(room->money("expand4"), Money::fromYuan(1050.5));
    EXPECT_EQ(room->money("yj2"), Money::fromYuan(50.5));
    EXPECT_EQ(room->money("expand5"), Money::fromYuan(1800));
    EXPECT_EQ(room->money("expand13"), Money::fromYuan(25));
    EXPECT_EQ(room->money("field6"), Money::fromYuan(6));
    EXPECT_EQ(room->number("z3"), 1.2);
    EXPECT_FALSE(room->boolean("expand10"));
    EXPECT_TRUE(room->boolean("istrue"));
    EXPECT_TRUE(room->isNull("bm_id"));
    EXPECT_EQ(room->text("dxze"), "");

    // A number that exists already is created again.
    ASSERT_TRUE(room_tools::createRooms(*db, admin, batch("101")).ok);
    EXPECT_EQ(count("select count(*) from baseinfo where code='A栋#101'"), 2);
}

// Each case fails only its own check, in this order: rights, building, numbers (even when the text
// has only commas and spaces), type. The final count shows that no case wrote a room.
TEST_F(RoomToolsTest, BatchRefusals) {
    struct Case {
        Session who;
        RoomBatch batch;
        QString message;
    };
    RoomBatch noBuilding = batch("101");
    noBuilding.building.clear();
    RoomBatch noType = batch("101");
    noType.typeId = 0;
    const std::vector<Case> cases = {
        {clerk, batch("101"), "你没数据操作权力，不能操作数据！"},
        {admin, noBuilding, "楼栋号不能为空!"},
        {admin, batch(""), "房号不能为空!"},
        {admin, batch(" , ,"), "房号不能为空!"},
        {admin, noType, "房屋类型不能为空!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(room_tools::createRooms(*db, c.who, c.batch).message, c.message);
    EXPECT_EQ(count("select count(*) from baseinfo where flag=4"), 0);
}

TEST_F(RoomToolsTest, BatchIsAllOrNothing) {
    expectAllOrNothing(
        [](Database& d) { addBase(d); },
        [this](Database& d) { return room_tools::createRooms(d, admin, batch("101,102,103")); });
}

TEST_F(RoomToolsTest, DisplayOrderIsSavedAndClearedTo9999) {
    addRoom(*db, 20, "A栋#201");
    addRoom(*db, 21, "A栋#202");
    EXPECT_EQ(room_tools::saveOrder(*db, clerk, 20, 5).message, "你没数据操作权力，不能操作数据！");
    // Only room 21 is changed, to 1; room 20 keeps the bm_id of 20 that addRoom gave it.
    EXPECT_EQ(room_tools::saveOrder(*db, admin, 21, 1).message, room_tools::kOrderSaved);
    EXPECT_EQ(column("select bm_id from baseinfo where flag=4 order by id"),
              QStringList({"20", "1"}));
    EXPECT_EQ(room_tools::clearOrder(*db, clerk).message, "你没数据操作权力，不能操作数据！");
    EXPECT_EQ(room_tools::clearOrder(*db, admin).message, room_tools::kOrderCleared);
    // clearOrder sets every room's bm_id to 9999.
    EXPECT_EQ(column("select distinct bm_id from baseinfo where flag=4"), QStringList({"9999"}));
}

TEST_F(RoomToolsTest, ForcedChangeWritesTheRoomAndOnlyTheCurrentTenancysCycle) {
    addRoom(*db, 20, "A栋#201", true);
    addHistory(*db, 20, "A栋#201");
    // In order: room id, balance (yskye), paid-until date (zjyxq), rent cycle, and the date stored
    // in expand9.
    ForcedChange change{20, Money::fromYuan(-35.5), QDate(2021, 6, 30), "季度交租",
                        QDate(2020, 12, 31)};
    EXPECT_EQ(room_tools::forceChange(*db, clerk, clock, change).message,
              "你没数据操作权力，不能操作数据！");
    ASSERT_TRUE(room_tools::forceChange(*db, admin, clock, change).ok);
    const auto room = db->selectOne("select * from baseinfo where id=20");
    EXPECT_EQ(room->money("yskye"), Money::fromYuan(-35.5));
    EXPECT_EQ(room->date("zjyxq"), QDate(2021, 6, 30));
    EXPECT_EQ(room->date("expand9"), QDate(2020, 12, 31));
    // The current tenancy goes from 月交租 to 季度交租; the closed one already had 季度交租, and the next
    // test shows it is never rewritten.
    EXPECT_EQ(column("select jzlx from client_into order by id"),
              QStringList({"季度交租", "季度交租"}));
    EXPECT_EQ(count("select count(*) from log1 where gn='房屋信息强行变更' and dz='修改' and "
                    "fw_code='A栋#201'"),
              1);

    change.cycle = "年交租";
    expectAllOrNothing(
        [](Database& d) {
            addBase(d);
            addRoom(d, 20, "A栋#201", true);
            addHistory(d, 20, "A栋#201");
        },
        [&](Database& d) { return room_tools::forceChange(d, admin, clock, change); });
}

TEST_F(RoomToolsTest, ClosedTenanciesKeepTheirCycleUnderForcedChange) {
    addRoom(*db, 20, "A栋#201", true);
    addHistory(*db, 20, "A栋#201");
    // Only the cycle is set; the balance and both dates are left empty.
    ASSERT_TRUE(room_tools::forceChange(*db, admin, clock, {20, {}, {}, "年交租", {}}).ok);
    EXPECT_EQ(column("select jzlx from client_into where istrue=0"), QStringList({"季度交租"}));
}

// The new code is trimmed before use. The room code, the number in expand23 and the client's zdb
// and js_man all move. Only the current tenancy and the bills with istrue=1 (ids 1 and 2) follow,
// while the fee, the check-out and the flag 8 and 29 rows keep the old code.
TEST_F(RoomToolsTest, RenumberMovesOnlyTheCurrentRecords) {
    addRoom(*db, 20, "A栋#201", true);
    addHistory(*db, 20, "A栋#201");
    const Outcome o = room_tools::renumber(*db, admin, "A栋#201", " A栋#301 ");
    EXPECT_EQ(o.message, room_tools::kRenumbered);
    const auto room = db->selectOne("select * from baseinfo where id=20");
    EXPECT_EQ(room->text("code"), "A栋#301");
    EXPECT_EQ(room->text("expand23"), "301");
    const auto client = db->selectOne("select * from baseinfo where id=50");
    EXPECT_EQ(client->text("zdb"), "A栋#301");
    EXPECT_EQ(client->text("js_man"), "A栋#301");
    EXPECT_EQ(column("select fw_code from client_into order by id"),
              QStringList({"A栋#301", "A栋#201"}));
    EXPECT_EQ(column("select fw_code from cb order by id"),
              QStringList({"A栋#301", "A栋#301", "A栋#201"}));
    EXPECT_EQ(column("select code from bfy"), QStringList({"A栋#201"}));
    EXPECT_EQ(column("select fw_code from tf"), QStringList({"A栋#201"}));
    EXPECT_EQ(column("select code from baseinfo where flag in (8,29)"),
              QStringList({"A栋#201", "A栋#201"}));
}

// A code held by another room, a blank one after trimming, and a session without rights are each
// refused, and no room code changes.
TEST_F(RoomToolsTest, RenumberRefusals) {
    addRoom(*db, 20, "A栋#201", true);
    addRoom(*db, 21, "A栋#202");
    EXPECT_EQ(room_tools::renumber(*db, admin, "A栋#201", "A栋#202").message,
              room_tools::kNewCodeTaken);
    EXPECT_EQ(room_tools::renumber(*db, admin, "A栋#201", "  ").message, "新房号不能为空!");
    EXPECT_EQ(room_tools::renumber(*db, clerk, "A栋#201", "A栋#301").message,
              "你没数据操作权力，不能操作数据！");
    EXPECT_EQ(column("select code from baseinfo where flag=4 order by id"),
              QStringList({"A栋#201", "A栋#202"}));
}

TEST_F(RoomToolsTest, RenumberIsAllOrNothing) {
    expectAllOrNothing(
        [](Database& d) {
            addBase(d);
            addRoom(d, 20, "A栋#201", true);
            addHistory(d, 20, "A栋#201");
        },
        [this](Database& d) { return room_tools::renumber(d, admin, "A栋#201", "A栋#301"); });
}

TEST_F(RoomToolsTest, SpecialMarkIsWrittenAsTyped) {
    addRoom(*db, 20, "A栋#201");
    // The apostrophe is part of the text and must come back unchanged.
    room_tools::setSpecialMark(*db, 20, "定房'王五 1380");
    EXPECT_EQ(column("select tp from baseinfo where id=20"), QStringList({"定房'王五 1380"}));
}
