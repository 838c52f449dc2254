/*
 * Tests RoomRecords, which saves, finds, checks and removes rooms, against a temporary database
 * seeded by the room fixture. Most tests build form values with typed(), call save, mayEdit,
 * checkDelete or remove with a session, then read the stored row back through find or count rows
 * in the related tables. The all-or-nothing tests hand expectAllOrNothing a seeding step and an
 * action. Each action builds its own RoomRecords on the database it is given and reuses the
 * fixture's clock and admin session, so it never touches this fixture's db.
 */
#include "room_fixture.h"
#include "room_records.h"
#include "statement_faults.h"

using namespace room_fixture;

namespace {

// Members are initialised in declaration order, so data must precede db and db must precede
// records, which binds *db at construction; moving records above db would dereference an empty
// pointer.
struct RoomRecordsTest : ::testing::Test {
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
    FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(10, 11, 12))};
    RoomRecords records{*db, clock};
    // Admin holds every right column, while the clerk sessions built in the tests hold none, so
    // only admin passes the rights check.
    Session admin = operatorWith(rightColumns());

    // Seeds buildings A栋 and B栋, room types 13 and 14 and a baseinfo maxvalue of 100; the new-room
    // test expects id 101, one past that value.
    void SetUp() override { addBase(*db); }

    // Stands for what the room form sends: building in expand7, the typed code, the type id in
    // expand8 (13 is 单间), the internal code in dxze, a rent of 1800 in expand5 and an empty
    // expand19.
    static QVariantMap typed(const QString& building, const QString& code, qint64 type = 13,
                             const QString& dxze = {}) {
        return {{"expand7", building}, {"code", code},    {"expand8", type},
                {"dxze", dxze},        {"expand5", 1800}, {"expand19", QString()}};
    }
    QString text(const QString& sql, const QVariantList& values = {}) {
        return db->scalar(sql, values).toString();
    }
    int count(const QString& sql, const QVariantList& values = {}) {
        return db->scalar(sql, values).toInt();
    }
};

} // namespace

// A typed code without '#' gets the building prefix ("101" under A栋 becomes "A栋#101"); one with
// '#' is stored as typed. The room number in expand23 is everything after the first '#', so
// "C#3#1" gives "3#1".
TEST_F(RoomRecordsTest, CodeRulesGiveTheStoredCodeAndRoomNumber) {
    struct Case {
        QString building, typed, code, number;
    };
    const std::vector<Case> cases = {
        {"A栋", "101", "A栋#101", "101"},
        {"A栋", "B#7", "B#7", "7"},
        {"A栋", "C#3#1", "C#3#1", "3#1"},
    };
    for (const Case& c : cases) {
        const RoomSaved saved = records.save(admin, 0, typed(c.building, c.typed));
        ASSERT_TRUE(saved.outcome.ok) << saved.outcome.message.toStdString();
        const auto room = records.find(saved.id);
        ASSERT_TRUE(room);
        EXPECT_EQ(room->text("code"), c.code);
        EXPECT_EQ(room->text("expand23"), c.number);
    }
}

// newRoom supplies the defaults (meter names, the name 澄岭公寓, the session office 东区). After the
// save, bm_id equals the new id, fwlx is type 14's text 套房, both rent copies equal the typed 1800,
// the empty expand19 becomes "0", and one 新增 line is logged.
TEST_F(RoomRecordsTest, ANewRoomGetsItsOrderTypeTextRentCopiesAndALogLine) {
    QVariantMap values = RoomRecords::newRoom(admin, "澄岭公寓");
    values.insert(typed("A栋", "101", 14));
    const RoomSaved saved = records.save(admin, 0, values);
    ASSERT_TRUE(saved.outcome.ok);
    const auto room = records.find(saved.id);
    EXPECT_EQ(saved.id, 101);
    EXPECT_EQ(room->integer("bm_id"), saved.id);
    EXPECT_EQ(room->text("fwlx"), "套房");
    EXPECT_EQ(room->number("myzj"), 1800);
    EXPECT_EQ(room->number("ckzj"), 1800);
    EXPECT_EQ(room->text("expand19"), "0");
    EXPECT_EQ(room->text("expand6"), "总水表");
    EXPECT_EQ(room->text("zdb"), "总电表");
    EXPECT_EQ(room->text("name"), "澄岭公寓");
    EXPECT_EQ(room->text("expand30"), "东区");
    EXPECT_EQ(room->integer("bl3"), 1);
    EXPECT_FALSE(room->boolean("expand10"));
    EXPECT_EQ(count("select count(*) from log1 where dz='新增' and fw_code='A栋#101' and "
                    "gn='房屋信息' and czr='张会计'"),
              1);
}

// expand4 holds the deposit total: 3000 in yj1 plus 100 in yj2 gives 3100.
TEST_F(RoomRecordsTest, TheDepositTotalIsTheSumOfTheDepositsWheneverARoomIsSaved) {
    QVariantMap values = RoomRecords::newRoom(admin, "澄岭公寓");
    values.insert(typed("A栋", "101"));
    values.insert("yj1", QVariant::fromValue(Money::fromYuan(3000)));
    values.insert("yj2", QVariant::fromValue(Money::fromYuan(100)));
    const RoomSaved added = records.save(admin, 0, values);
    ASSERT_TRUE(added.outcome.ok) << added.outcome.message.toStdString();
    EXPECT_EQ(records.find(added.id)->money("expand4"), Money::fromYuan(3100));

    // An older room whose total says nothing of its deposits is mended by any
    // save; a deposit the values leave out counts as stored.
    db->exec("update baseinfo set expand4='0',yj3=50.5 where id=?", {added.id});
    // The edit sends only yj2=200, so the total reads stored yj1 3000 plus new yj2 200 plus stored
    // yj3 50.5, giving 3250.5, even though expand4 had been reset to '0'.
    QVariantMap edited = typed("A栋", "101");
    edited.insert("yj2", "200");
    ASSERT_TRUE(records.save(admin, added.id, edited).outcome.ok);
    EXPECT_EQ(records.find(added.id)->money("expand4"), Money::fromYuan(3250.5));
}

// Each case fails exactly the first check it reaches, in this order: rights, empty code, empty
// type, empty building, taken internal code, taken code. For example, the second case fails on the
// code although its type and building are also empty.
TEST_F(RoomRecordsTest, SaveRefusesInTheCheckOrder) {
    struct Case {
        Session who;
        QVariantMap values;
        QString message;
    };
    // Room 20 holds code A栋#201 and internal code K9, which the taken-code cases collide with.
    addRoom(*db, 20, "A栋#201", false, "K9");
    const Session clerk = operatorWith({});
    const std::vector<Case> cases = {
        {clerk, typed("A栋", "101"), "你没数据操作权力，不能操作数据！"},
        {admin, typed("", "", 0), "房号不能为空!"},
        {admin, typed("", "101", 0), "房屋类型不能为空!"},
        {admin, typed("", "101"), "楼栋号不能为空!"},
        {admin, typed("A栋", "101", 13, "K9"), RoomRecords::kInternalCodeTaken},
        {admin, typed("A栋", "201"), RoomRecords::kCodeTaken},
        {admin, typed("B栋", "A栋#201"), RoomRecords::kCodeTaken},
    };
    for (const Case& c : cases) {
        const RoomSaved saved = records.save(c.who, 0, c.values);
        EXPECT_FALSE(saved.outcome.ok) << c.message.toStdString();
        EXPECT_EQ(saved.outcome.message, c.message);
    }
    // Only the room added above exists, so no refused save left a row behind.
    EXPECT_EQ(count("select count(*) from baseinfo where flag=4"), 1);
}

// Internal codes "0" and "" may repeat: each is given to two new rooms and all four saves pass.
TEST_F(RoomRecordsTest, InternalCodeZeroOrEmptyIsNeverCheckedAndAnUnchangedOneIsKept) {
    const QStringList codes = {"0", "0", "", ""};
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_TRUE(
            records.save(admin, 0, typed("A栋", QString::number(101 + i), 13, codes[i])).outcome.ok)
            << i;
    // Two rooms that already share a code stay editable as long as it is not changed.
    addRoom(*db, 20, "A栋#201", false, "K1");
    addRoom(*db, 21, "A栋#202", false, "K1");
    // Room 21's code "A栋#202" already contains '#', so it is kept as typed and matches the room's
    // own code; resaving with the shared K1 is allowed because K1 is not changed.
    EXPECT_TRUE(records.save(admin, 21, typed("A栋", "A栋#202", 13, "K1")).outcome.ok);
    EXPECT_TRUE(records.save(admin, 21, typed("A栋", "A栋#202", 13, "K2")).outcome.ok);
    // Room 21 now holds K2, so room 20 taking K2 is a change to a code in use and is refused.
    EXPECT_EQ(records.save(admin, 20, typed("A栋", "A栋#201", 13, "K2")).outcome.message,
              RoomRecords::kInternalCodeTaken);
}

// Renaming room 20 from A栋#201 to "301" rewrites every record naming it, closed ones included:
// both tenancies, all three bills, the supplementary fee, the check-out, the flag 8 and 29 rows
// and the client's zdb. room_tools::renumber, by contrast, moves only current records.
TEST_F(RoomRecordsTest, RenamingARentedRoomCarriesTheCodeIntoEveryRecord) {
    addRoom(*db, 20, "A栋#201", true);
    addHistory(*db, 20, "A栋#201");
    ASSERT_TRUE(records.save(admin, 20, typed("A栋", "301")).outcome.ok);
    const QString code = "A栋#301";
    EXPECT_EQ(records.find(20)->text("code"), code);
    EXPECT_EQ(records.find(20)->text("expand23"), "301");
    EXPECT_EQ(count("select count(*) from client_into where fw_code=?", {code}), 2);
    EXPECT_EQ(count("select count(*) from cb where fw_code=?", {code}), 3);
    EXPECT_EQ(count("select count(*) from bfy where code=?", {code}), 1);
    EXPECT_EQ(count("select count(*) from tf where fw_code=?", {code}), 1);
    EXPECT_EQ(count("select count(*) from baseinfo where flag in (8,29) and code=?", {code}), 2);
    EXPECT_EQ(count("select count(*) from baseinfo where flag=2 and zdb=?", {code}), 1);
    EXPECT_EQ(count("select count(*) from log1 where dz='修改' and fw_code=?", {code}), 1);
}

TEST_F(RoomRecordsTest, SavingUnderTheSameCodeTouchesNoOtherRecord) {
    addRoom(*db, 20, "A栋#201", true);
    addHistory(*db, 20, "A栋#201");
    // Snapshots baseinfo, log1 and maxvalue whole; the save under the unchanged code A栋#201 must
    // leave all three identical, log included.
    const QStringList before = dumpTables(*db, {"baseinfo", "log1", "maxvalue"});
    ASSERT_TRUE(records.save(admin, 20, typed("A栋", "201")).outcome.ok);
    EXPECT_EQ(dumpTables(*db, {"baseinfo", "log1", "maxvalue"}), before);
}

TEST_F(RoomRecordsTest, RenameIsAllOrNothing) {
    const int statements = expectAllOrNothing(
        [](Database& d) {
            addBase(d);
            addRoom(d, 20, "A栋#201", true);
            addHistory(d, 20, "A栋#201");
        },
        [this](Database& d) {
            RoomRecords r(d, clock);
            return r.save(admin, 20, typed("A栋", "301")).outcome;
        });
    // The helper's returned count for the rename must reach at least eight.
    EXPECT_GE(statements, 8);
}

TEST_F(RoomRecordsTest, NewRoomIsAllOrNothing) {
    expectAllOrNothing([](Database& d) { addBase(d); },
                       [this](Database& d) {
                           RoomRecords r(d, clock);
                           return r.save(admin, 0, typed("A栋", "101")).outcome;
                       });
}

// Room 20 is rented, 21 is vacant with old tenancies, and 22 is marked audited through js_man.
TEST_F(RoomRecordsTest, EditAndDeleteFollowRightsRentAndAudit) {
    addRoom(*db, 20, "A栋#201", true);
    addRoom(*db, 21, "A栋#202");
    addRoom(*db, 22, "A栋#203");
    db->exec("update baseinfo set js_man='李审核' where id=22");
    addHistory(*db, 21, "A栋#202"); // old tenancies of a vacant room
    const Session clerk = operatorWith({});
    // With no room chosen, mayEdit refuses before any other check.
    EXPECT_EQ(records.mayEdit(admin, std::nullopt).message, RoomRecords::kNothingToEdit);
    EXPECT_EQ(records.mayEdit(admin, 22).message, "该数据已经审核，你没有权力操作数据!");
    EXPECT_TRUE(records.mayEdit(admin, 21).ok);
    EXPECT_EQ(records.checkDelete(clerk, 21).message, "你没数据操作权力，不能操作数据！");
    EXPECT_EQ(records.remove(admin, 20).message, RoomRecords::kRentedNoDelete);
    EXPECT_EQ(records.remove(admin, 22).message, "该数据已经审核，你没有权力操作数据!");
    // Removing room 21 leaves its two client_into rows in place (checked below); only the room row
    // goes, and one 删除 line is logged.
    EXPECT_TRUE(records.remove(admin, 21).ok);
    EXPECT_FALSE(records.find(21));
    EXPECT_TRUE(records.find(20));
    EXPECT_EQ(count("select count(*) from client_into where fw_id=21"), 2);
    EXPECT_EQ(count("select count(*) from log1 where dz='删除' and fw_code='A栋#202'"), 1);
}

TEST_F(RoomRecordsTest, DeleteIsAllOrNothing) {
    expectAllOrNothing(
        [](Database& d) {
            addBase(d);
            addRoom(d, 21, "A栋#202");
        },
        [this](Database& d) {
            RoomRecords r(d, clock);
            return r.remove(admin, 21);
        });
}
