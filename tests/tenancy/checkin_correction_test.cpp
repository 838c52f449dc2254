/*
 * Tests the check-in correction functions in checkin_correction: the list and document queries,
 * the amount recomputation, save, the edit and delete checks, and remove. Each test gets a fresh
 * database from TempData. SetUp seeds it with one building, two rooms, three clients and two
 * tenancies of room 1, and every call is given a FixedClock. Saves are fed a map from edited(),
 * which copies only cc::editableColumns() from the stored row. A test can therefore change one
 * value and see which totals, room fields and client links follow. Refusals are compared with
 * tableDigests to prove nothing was written, and expectAtomic checks that save and remove write
 * all or nothing.
 */
#include "checkin_correction.h"
#include "clock.h"
#include "fault_injection.h"
#include "guards.h"
#include "money.h"
#include "settings.h"
#include "temp_data.h"
#include "tenancy_fixture.h"

#include <gtest/gtest.h>

namespace cc = checkin_correction;
using namespace tenancy_fixture;

namespace {

// Room 1 (A101) is let to 王五 (client 50) by tenancy 1; 赵六 (client 51)
// rented it before (tenancy 2, past). Room 2 (A102) is vacant.
struct CheckinCorrectionTest : ::testing::Test {
    TempData data;
    // The database lives in the TempData directory, so it is declared after data and both are
    // rebuilt for every test.
    std::unique_ptr<Database> db = data.openDb();
    FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(9, 30))};
    // Every right is granted, so the right checks pass unless a test hands save or mayDelete
    // another Session.
    Session clerk = everyRight();
    // Passed to each save; SetUp sets its rs to 7, which becomes the advance days when a tenancy
    // has none.
    CsSettings cs;

    void SetUp() override {
        addBuilding(*db);
        // The last argument marks room 1 as rented and room 2 as free; the tests later read it
        // back as expand10.
        addRoom(*db, 1, "A101", true);
        addRoom(*db, 2, "A102", false);
        // The last two arguments link a client to a room by id and code; the tests read the id
        // back as expand8, so clients 50 and 51 start linked to room 1 and client 52 to room 2.
        addClient(*db, 50, "王五", 1, "A101");
        addClient(*db, 51, "赵六", 1, "A101");
        addClient(*db, 52, "孙七", 2, "A102");
        // Tenancy 1 gives only ids and names; its dates and amounts are the addTenancy defaults,
        // which the other tests read back (start 2021-03-01, rent 1500, deposits 1000 + 200, one
        // fee of 30, received 2730).
        addTenancy(*db, {{"id", 1},
                         {"fw_id", 1},
                         {"fw_code", "A101"},
                         {"bm_id", 1},
                         {"kh_id", 50},
                         {"zkhname", "王五"}});
        // Tenancy 2 is the past one: istrue false keeps it out of the current list, and dj_h and
        // fwcode give the document and search tests something to match.
        addTenancy(*db, {{"id", 2},
                         {"dj_h", "Rzd0000002"},
                         {"fw_id", 1},
                         {"fw_code", "A101"},
                         {"fwcode", "N1_old"},
                         {"bm_id", 1},
                         {"kh_id", 51},
                         {"zkhname", "赵六"},
                         {"startdate", "2019-01-01"},
                         {"istrue", false}});
        cs.rs = 7;
    }

    // Builds the form's values the way an editor opens them, limited to the editable columns, so
    // fields such as zkhname are never in the map unless a test adds them.
    QVariantMap edited(qint64 id) {
        // Dereferences the row without a check, so the id must exist; RefusedSavesWriteNothing
        // builds its map from row 1 when it asks for the missing id 99.
        const Row r = *db->selectOne("select * from client_into where id=?", {id});
        QVariantMap values;
        for (const QString& c : cc::editableColumns())
            values.insert(c, r.value(c));
        return values;
    }
    Row tenancy(qint64 id) { return *db->selectOne("select * from client_into where id=?", {id}); }
    Row record(qint64 id) { return *db->selectOne("select * from baseinfo where id=?", {id}); }
    // Runs a query built by cc and returns its zkhname column in result order, so tests compare
    // both the rows found and their order.
    QStringList names(const cc::Query& q) {
        QStringList out;
        for (const Row& r : db->select(q.sql, q.values))
            out << r.text("zkhname");
        return out;
    }
    int count(const QString& sql) { return db->scalar(sql).toInt(); }
};

} // namespace

TEST_F(CheckinCorrectionTest, ListsCurrentPastAllAndOneDocument) {
    // The name holds %, and the room code and department hold _ and 0, so they can show whether
    // wildcards typed by the user are escaped.
    addTenancy(*db, {{"id", 3},
                     {"dj_h", "Rzd0000003"},
                     {"fw_id", 2},
                     {"fw_code", "A_2"},
                     {"bm_id", 0},
                     {"kh_id", 52},
                     {"zkhname", "孙%七"}});
    // The past tenancy of the other client is absent, so allQuery returns the current tenancies
    // only; the result order must be as listed.
    EXPECT_EQ(names(cc::allQuery()), QStringList({"孙%七", "王五"}));
    EXPECT_EQ(names(cc::searchQuery(cc::Tenancies::Current)), QStringList({"孙%七", "王五"}));
    EXPECT_EQ(names(cc::searchQuery(cc::Tenancies::Past)), QStringList({"赵六"}));
    // % and _ typed by the user are searched for literally.
    EXPECT_EQ(names(cc::searchQuery(cc::Tenancies::Current, "_")), QStringList({"孙%七"}));
    // The fourth argument is the name filter: a lone % matches only the name that contains a %,
    // not every name.
    EXPECT_EQ(names(cc::searchQuery(cc::Tenancies::Current, "", "", "%")), QStringList({"孙%七"}));
    // Room code, fwcode and name are matched as parts, so A1, old and 赵 together still find
    // tenancy 2.
    EXPECT_EQ(names(cc::searchQuery(cc::Tenancies::Past, "A1", "old", "赵")),
              QStringList({"赵六"}));
    // A single filter that fails (the name here) is enough to drop the row, so the filters are
    // combined with and.
    EXPECT_EQ(names(cc::searchQuery(cc::Tenancies::Past, "A1", "N1", "王")), QStringList());
    // The journal's document lookup finds the tenancy whether current or not.
    EXPECT_EQ(names(cc::documentQuery("Rzd0000002")), QStringList({"赵六"}));
    EXPECT_EQ(names(cc::documentQuery("Rzd0000001")), QStringList({"王五"}));
    // The document number is matched in full, with % taken literally, so a pattern finds nothing.
    EXPECT_EQ(names(cc::documentQuery("Rzd%")), QStringList());
}

// Works on the form's map alone with no database write, giving the same derivation that save and
// the window use.
TEST_F(CheckinCorrectionTest, AmountsFollowTheDepositsAndKeepWhatWasReceived) {
    QVariantMap v = edited(1);
    v["yj2"] = QVariant::fromValue(Money::fromYuan(500)); // 200 -> 500
    // The false argument keeps cents: sbyj = 1000 + 500 = 1500; ysje = rent 1500 + 1500 + fee 30 =
    // 3030; yskye = 3030 - 2730 received = 300.
    cc::recomputeAmounts(v, false);
    EXPECT_EQ(v["sbyj"].value<Money>(), Money::fromYuan(1500));
    EXPECT_EQ(v["ysje"].value<Money>(), Money::fromYuan(3030));
    // hj is what was received, so a change of deposit leaves it at 2730 and only the balance yskye
    // moves.
    EXPECT_DOUBLE_EQ(v["hj"].toDouble(), 2730);
    EXPECT_EQ(v["yskye"].value<Money>(), Money::fromYuan(300));

    struct Case {
        double rent;
        bool whole;
        double due;
    };
    // Deposits 1200 and fee 30 make up the rest of each total.
    for (const Case& c :
         {Case{1470.30, true, 2700}, Case{1470.70, true, 2701}, Case{1470.50, true, 2701},
          Case{1470.45, false, 2700.45}, Case{1471.50, true, 2702}}) {
        // A fresh map each round, so every case starts from the stored rent and totals.
        QVariantMap w = edited(1);
        w["yjfy"] = QString::number(c.rent, 'f', 2);
        // With whole set the total is rounded half up: 1470.30 + 1230 = 2700.30 gives 2700,
        // 2700.50 gives 2701 and 2701.50 gives 2702; without it 2700.45 is kept.
        cc::recomputeAmounts(w, c.whole);
        EXPECT_EQ(w["ysje"].value<Money>(), Money::fromYuan(c.due)) << c.rent << c.whole;
        // The balance is always due less the unchanged 2730 received, so it follows the rounding.
        EXPECT_EQ(w["yskye"].value<Money>(), Money::fromYuan(c.due - 2730)) << c.rent;
    }
}

TEST_F(CheckinCorrectionTest, SaveOfACurrentTenancyRelinksItsClientAndUpdatesTheRoom) {
    QVariantMap v = edited(1);
    v["startdate"] = QDate(2021, 3, 2);
    v["yj1"] = QVariant::fromValue(Money::fromYuan(800));
    v["hj"] = QVariant::fromValue(Money::fromYuan(2000));
    // A reading given as text must be parsed, and 12.5 shows the fraction is stored.
    v["rs"] = "12.5";
    v["memo"] = "改了押金";
    // Lies outside editableColumns, so save must drop it; the check below finds the old name.
    v["zkhname"] = "不应写入"; // not editable here
    ASSERT_TRUE(cc::save(*db, clerk, clock, cs, 1, v).ok);

    const Row t = tenancy(1);
    EXPECT_EQ(t.text("zkhname"), "王五");
    // sbyj = 800 + 200 = 1000 and ysje = 1500 + 1000 + 30 = 2530, while the typed hj 2000 is kept,
    // leaving yskye 530.
    EXPECT_DOUBLE_EQ(t.number("sbyj"), 1000);
    EXPECT_DOUBLE_EQ(t.number("ysje"), 2530);
    EXPECT_DOUBLE_EQ(t.number("hj"), 2000);
    EXPECT_DOUBLE_EQ(t.number("yskye"), 530);
    EXPECT_DOUBLE_EQ(t.number("rs"), 12.5);
    // cs_cb_date follows the corrected start date.
    EXPECT_EQ(t.date("cs_cb_date"), QDate(2021, 3, 2));
    // dxze holds the received 2000 written out in words, recomputed from hj on save.
    EXPECT_EQ(t.text("dxze"), "贰仟元整");
    EXPECT_EQ(t.text("memo"), "改了押金");

    // Every client of the room is unlinked, then the tenant linked again.
    const Row tenant = record(50);
    // Client 50 gets the room's id, its code in zdb and js_man, the building's expand6 and the new
    // start date in zjyxq, as a check-in does.
    EXPECT_EQ(tenant.integer("expand8"), 1);
    EXPECT_EQ(tenant.text("zdb"), "A101");
    EXPECT_EQ(tenant.text("js_man"), "A101");
    EXPECT_EQ(tenant.text("expand6"), "A");
    EXPECT_EQ(tenant.date("zjyxq"), QDate(2021, 3, 2));
    // Client 51 was linked to room 1 before the save and is now unlinked with its js_man emptied,
    // because the save unlinks every client of the room before linking the tenant.
    EXPECT_EQ(record(51).integer("expand8"), 0);
    EXPECT_EQ(record(51).text("js_man"), "");
    // Client 52 belongs to room 2, so the unlink is limited to the tenancy's room.
    EXPECT_EQ(record(52).integer("expand8"), 2);

    // The room takes the deposits and advance days; rent, paid-up date and
    // the rented flag are left to check-in and collection.
    const Row room = record(1);
    // The room gets the tenancy's yj1 and yj2 (800 and 200) and its tq_ts.
    EXPECT_DOUBLE_EQ(room.number("yj1"), 800);
    EXPECT_DOUBLE_EQ(room.number("yj2"), 200);
    EXPECT_EQ(room.integer("tq_ts"), 5);
    // Rent 1500, paid-up date and the rented flag are unchanged by the correction.
    EXPECT_DOUBLE_EQ(room.number("expand5"), 1500);
    EXPECT_EQ(room.date("zjyxq"), QDate(2021, 4, 1));
    EXPECT_TRUE(room.boolean("expand10"));
    // Exactly one log1 row for the change, with the room code and tenant name.
    EXPECT_EQ(count("select count(*) from log1 where dz='修改' and fw_code='A101' and "
                    "zkhname='王五'"),
              1);
}

// Each case starts again from totals that disagree with the formula (sbyj 1100 where 1000 + 200 =
// 1200), so a recomputation shows at once.
TEST_F(CheckinCorrectionTest, OnlyAChangedAmountMovesTheTotals) {
    // Totals corrected by hand at some time: none of them is the formula's.
    const char* handCorrected =
        "update client_into set yj2=200,rzds=30,sbyj=1100,ysje=2500,hj=2730,yskye=-230 "
        "where id=1";
    struct Case {
        const char* what;
        QString column;
        QVariant value;
        double sbyj, ysje, hj, yskye;
    };
    // Traced: hj 2400 only moves the balance, 2500 - 2400 = 100; yj2 300 gives sbyj 1300, ysje
    // 1500 + 1300 + 30 = 2830, balance 100; rzds 40 gives sbyj 1200 and ysje 1500 + 1200 + 40 =
    // 2740, balance 10. The sbyj values show rzds is counted in it.
    const Case cases[] = {
        {"memo only", "memo", "只改备注", 1100, 2500, 2730, -230},
        {"a date only", "enddate", QDate(2022, 6, 30), 1100, 2500, 2730, -230},
        {"the same deposit retyped", "yj1", "1000.00", 1100, 2500, 2730, -230},
        {"what was received", "hj", QVariant::fromValue(Money::fromYuan(2400)), 1100, 2500, 2400,
         100},
        {"a deposit", "yj2", QVariant::fromValue(Money::fromYuan(300)), 1300, 2830, 2730, 100},
        {"a fee item", "rzds", "40", 1200, 2740, 2730, 10},
    };
    for (const Case& c : cases) {
        // Resets the hand-corrected totals, since the previous case's save has overwritten them.
        db->exec(handCorrected);
        QVariantMap v = edited(1);
        v[c.column] = c.value;
        ASSERT_TRUE(cc::save(*db, clerk, clock, cs, 1, v).ok) << c.what;
        const Row t = tenancy(1);
        EXPECT_DOUBLE_EQ(t.number("sbyj"), c.sbyj) << c.what;
        EXPECT_DOUBLE_EQ(t.number("ysje"), c.ysje) << c.what;
        EXPECT_DOUBLE_EQ(t.number("hj"), c.hj) << c.what;
        EXPECT_DOUBLE_EQ(t.number("yskye"), c.yskye) << c.what;
        // The room holds the tenancy's deposits, changed or not, and their total.
        EXPECT_DOUBLE_EQ(record(1).number("yj1") + record(1).number("yj2"),
                         t.number("yj1") + t.number("yj2"))
            << c.what;
        // The room's expand4 holds the deposit total, even when the save leaves the tenancy's
        // totals alone.
        EXPECT_DOUBLE_EQ(record(1).number("expand4"), t.number("yj1") + t.number("yj2")) << c.what;
    }
}

TEST_F(CheckinCorrectionTest, SaveFillsMissingAdvanceDaysFromTheSettings) {
    // A null tq_ts is replaced on save by the settings' rs (7), in both the tenancy and the room.
    db->exec("update client_into set tq_ts=null where id=1");
    ASSERT_TRUE(cc::save(*db, clerk, clock, cs, 1, edited(1)).ok);
    EXPECT_EQ(tenancy(1).integer("tq_ts"), 7);
    EXPECT_EQ(record(1).integer("tq_ts"), 7);
}

// Tenancy 2 is not current, so only its own row changes.
TEST_F(CheckinCorrectionTest, SaveOfAPastTenancyLeavesRoomAndClientsAlone) {
    QVariantMap v = edited(2);
    v["yj1"] = QVariant::fromValue(Money::fromYuan(10));
    ASSERT_TRUE(cc::save(*db, clerk, clock, cs, 2, v).ok);
    EXPECT_DOUBLE_EQ(tenancy(2).number("yj1"), 10);
    // 100 is the room's yj1 as addRoom left it, untouched by the past tenancy's 10.
    EXPECT_DOUBLE_EQ(record(1).number("yj1"), 100);
    EXPECT_EQ(record(51).integer("expand8"), 1);
    // expand6 stays empty because the client linking never ran.
    EXPECT_EQ(record(50).text("expand6"), "");
}

TEST_F(CheckinCorrectionTest, UntickingCurrentEndsTheTenancyAndLeavesTheRoomAsItIs) {
    QVariantMap v = edited(1);
    // Clearing istrue in the same save as a deposit change shows the room update is skipped once
    // the tenancy is no longer current.
    v["istrue"] = false;
    v["yj1"] = QVariant::fromValue(Money::fromYuan(10));
    ASSERT_TRUE(cc::save(*db, clerk, clock, cs, 1, v).ok);
    EXPECT_FALSE(tenancy(1).boolean("istrue"));
    EXPECT_TRUE(record(1).boolean("expand10"));
    EXPECT_DOUBLE_EQ(record(1).number("yj1"), 100);
    EXPECT_EQ(record(51).integer("expand8"), 1);
}

TEST_F(CheckinCorrectionTest, RefusedSavesWriteNothing) {
    // Tenancy 2 is marked audited under another name, which the audited-by-another case relies on.
    db->exec("update client_into set js_man='李审核' where id=2");
    struct Case {
        const char* what;
        Session who;
        qint64 id;
        QString column;
        QVariant value;
        QString message;
    };
    // Each case breaks one rule, either by its operator's rights or by one value; the expected
    // message is the one that rule returns.
    const Case cases[] = {
        {"no data right", operatorWith({"isby8"}), 1, "memo", "x", guards::kNoDataRight},
        {"no modify right", operatorWith({"expand17"}), 1, "memo", "x", guards::kNoModifyRight},
        {"start after end", clerk, 1, "startdate", QDate(2022, 3, 1), cc::kStartAfterEnd},
        {"amount no number", clerk, 1, "yj3", "12元", guards::kNotANumber},
        {"reading no number", clerk, 1, "df", "abc", guards::kNotANumber},
        {"amount too large", clerk, 1, "hj", "1e14", Money::kTooLarge},
        {"audited by another", clerk, 2, "memo", "x", guards::kAuditedByAnother},
        {"gone", clerk, 99, "memo", "x", cc::kNothingToEdit},
    };
    // One snapshot of every table, compared after each case, so no refusal may leave even a
    // partial write.
    const auto before = tableDigests(*db);
    for (const Case& c : cases) {
        // Row 99 does not exist and edited() would dereference a missing row, so its values come
        // from row 1.
        QVariantMap v = edited(c.id == 99 ? 1 : c.id);
        v[c.column] = c.value;
        EXPECT_EQ(cc::save(*db, c.who, clock, cs, c.id, v).message, c.message) << c.what;
        EXPECT_EQ(tableDigests(*db), before) << c.what;
    }
}

TEST_F(CheckinCorrectionTest, EditNeedsTheRightARowAndNoOtherAuditor) {
    // Both rows are marked audited, row 1 under one name and row 2 under another.
    db->exec("update client_into set js_man='张会计' where id=1");
    db->exec("update client_into set js_man='李审核' where id=2");
    EXPECT_EQ(cc::mayEdit(*db, operatorWith({"expand17"}), 1).message, guards::kNoModifyRight);
    EXPECT_EQ(cc::mayEdit(*db, clerk, 0).message, cc::kNothingToEdit);
    // Row 1 passes although js_man is set, unlike row 2, which is refused with kAuditedByAnother
    // by mayEdit, mayDelete and remove.
    EXPECT_TRUE(cc::mayEdit(*db, clerk, 1).ok); // audited by the operator himself
    EXPECT_EQ(cc::mayEdit(*db, clerk, 2).message, guards::kAuditedByAnother);
    EXPECT_EQ(cc::mayDelete(*db, clerk, 2).message, guards::kAuditedByAnother);
    EXPECT_EQ(cc::remove(*db, clerk, clock, 2).message, guards::kAuditedByAnother);
    // Both rows remain, so the refused remove deleted nothing.
    EXPECT_EQ(count("select count(*) from client_into"), 2);
}

TEST_F(CheckinCorrectionTest, DeletingAPastTenancyDeletesOnlyItsRow) {
    // Row 2 is past, so no bill or audit check stops it.
    ASSERT_TRUE(cc::mayDelete(*db, clerk, 2).ok);
    ASSERT_TRUE(cc::remove(*db, clerk, clock, 2).ok);
    EXPECT_EQ(count("select count(*) from client_into where id=2"), 0);
    EXPECT_EQ(count("select count(*) from client_into where id=1"), 1);
    // The room stays rented with its paid-up date, and both clients stay linked: deleting a past
    // tenancy leaves the room and its clients alone.
    EXPECT_TRUE(record(1).boolean("expand10"));
    EXPECT_EQ(record(1).date("zjyxq"), QDate(2021, 4, 1));
    EXPECT_EQ(record(50).integer("expand8"), 1);
    EXPECT_EQ(record(51).integer("expand8"), 1);
    // The deletion is logged under the room's code.
    EXPECT_EQ(count("select count(*) from log1 where dz='删除' and fw_code='A101'"), 1);
}

TEST_F(CheckinCorrectionTest, DeletingACurrentTenancyWithAnUnpaidBillIsRefused) {
    // A cb row for the room with istrue 1 and isover 0 counts as an unpaid bill of the current
    // tenancy.
    db->exec("insert into cb(id,fw_id,fw_code,istrue,isover) values(1,1,'A101',1,0)");
    const auto before = tableDigests(*db);
    EXPECT_EQ(cc::mayDelete(*db, clerk, 1).message, cc::kHasBills);
    EXPECT_EQ(cc::remove(*db, clerk, clock, 1).message, cc::kHasBills);
    // mayDelete and remove both refuse, and the database is unchanged.
    EXPECT_EQ(tableDigests(*db), before);
    // A collected bill, or a bill of an earlier tenancy, does not stop it.
    db->exec("update cb set isover=1 where id=1");
    // Row 1 is now collected (isover 1) and row 2 has istrue 0; neither blocks the delete.
    db->exec("insert into cb(id,fw_id,fw_code,istrue,isover) values(2,1,'A101',0,0)");
    EXPECT_TRUE(cc::mayDelete(*db, clerk, 1).ok);
}

TEST_F(CheckinCorrectionTest, DeletingACurrentTenancyFreesTheRoomAndUnlinksItsClients) {
    // Two flag-14 rows, one with expand8 1 (room 1) and one with 2, so the delete can be seen to
    // remove only the first.
    db->exec("insert into baseinfo(id,flag,expand8,code) values(70,14,1,'设备'),(71,14,2,'设备')");
    ASSERT_TRUE(cc::remove(*db, clerk, clock, 1).ok);
    EXPECT_EQ(count("select count(*) from client_into"), 1);
    const Row room = record(1);
    // The room is no longer rented and its paid-up date is cleared.
    EXPECT_FALSE(room.boolean("expand10"));
    EXPECT_TRUE(room.text("zjyxq").isEmpty());
    // Both clients linked to room 1 are unlinked, even client 51 whose tenancy was already past,
    // while client 52 of room 2 keeps its link.
    EXPECT_EQ(record(50).integer("expand8"), 0);
    EXPECT_EQ(record(51).integer("expand8"), 0);
    EXPECT_EQ(record(52).integer("expand8"), 2);
    // One flag-14 row is left, the one for room 2.
    EXPECT_EQ(count("select count(*) from baseinfo where flag=14"), 1);
}

TEST_F(CheckinCorrectionTest, DeleteRefusalsInOrder) {
    // An operator with expand17 alone is refused for the modify right, one with isby8 alone for
    // the data right; remove gives the same answer as mayDelete.
    EXPECT_EQ(cc::mayDelete(*db, operatorWith({"expand17"}), 1).message, guards::kNoModifyRight);
    EXPECT_EQ(cc::mayDelete(*db, operatorWith({"isby8"}), 1).message, guards::kNoDataRight);
    EXPECT_EQ(cc::remove(*db, operatorWith({"isby8"}), clock, 1).message, guards::kNoDataRight);
    // A zero id gives the delete message, not the edit one that mayEdit returns.
    EXPECT_EQ(cc::mayDelete(*db, clerk, 0).message, cc::kNothingToDelete);
}

TEST_F(CheckinCorrectionTest, SaveAndDeleteAreAllOrNothing) {
    // A flag-14 row for room 1 is needed so the delete's last step has a row to remove.
    db->exec("insert into baseinfo(id,flag,expand8,code) values(70,14,1,'设备')");
    QVariantMap v = edited(1);
    // expectAtomic runs the call and returns how many statements it made; at least five for each
    // call means every write listed below is covered.
    v["yj1"] = QVariant::fromValue(Money::fromYuan(900));
    // unlink, link (address + update), room, tenancy, log
    EXPECT_GE(expectAtomic(*db, [&] { return cc::save(*db, clerk, clock, cs, 1, v).ok; }), 5);
    // log, delete, room, clients, flag-14 rows
    EXPECT_GE(expectAtomic(*db, [&] { return cc::remove(*db, clerk, clock, 1).ok; }), 5);
}
