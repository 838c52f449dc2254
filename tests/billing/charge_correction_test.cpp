/*
 * Tests charge_correction, which checks, edits, undoes, deletes and lists the collected bills (cb
 * rows) of one room. The fixture adds a room paid up to 2024-08-05 with a balance of 40 and gives
 * a clerk three rights. paidBill adds a collected bill for a month: read on the 5th, paid up one
 * month later, collected two days after the reading. The tests cover the order of the refusal
 * checks, how delete and undo move the room's paid-up date, how saving recomputes totals and
 * balance, how an audit mark blocks others, atomicity, the list queries and saving readings alone.
 */
#include "audit.h"
#include "billing_fixture.h"
#include "charge_correction.h"
#include "clock.h"
#include "fault_injection.h"
#include "guards.h"
#include "session.h"
#include "util/money_words.h"

#include <gtest/gtest.h>

using namespace charge_correction;

namespace {

class ChargeCorrection : public ::testing::Test {
protected:
    ChargeCorrection() {
        clerk.operatorName = QStringLiteral("张会计");
        // ChecksRunInTheirOrder shows the roles: without isby8, Edit and Undo are refused, and
        // without expand17, Delete is refused. expand25 is kept for the copies of this session
        // that audit.
        clerk.rights = {QStringLiteral("isby8"), QStringLiteral("expand17"),
                        QStringLiteral("expand25")};
        // The code is read back because addRoom builds it from the id.
        room = fx.addRoom({{"zjyxq", QDate(2024, 8, 5)}, {"yskye", 40.0}});
        code = fx.db().scalar("select code from baseinfo where id=?", {room}).toString();
    }

    // A collected bill of 张三 for `month`, read on the 5th, paid 960 of 1000.
    qint64 paidBill(const char* month, const QVariantMap& columns = {}) {
        // For "202406" the bill is read on 2024-06-05, paid up to 2024-07-05 and collected on
        // 2024-06-07. The balance yskye of 40 is the receivable 1000 minus the 960 received.
        const QDate read = QDate::fromString(QLatin1String(month) + "05", "yyyyMMdd");
        return fx.addBill(room, merged({{"fw_code", code},
                                        {"lxr", QStringLiteral("张三")},
                                        {"thismonth", month},
                                        {"cbdatetime", read},
                                        {"zjyxq", read.addMonths(1)},
                                        {"cldate", read.addDays(2)},
                                        {"fwzj", 1000.0},
                                        {"zj", 1000.0},
                                        {"ysje", 1000.0},
                                        {"ssje", 960.0},
                                        {"yskye", 40.0},
                                        {"isover", true}},
                                       columns));
    }
    // selectOne is dereferenced without a check, so the id must exist.
    Row bill(qint64 id) { return *fx.db().selectOne("select * from cb where id=?", {id}); }
    QString roomPaidUntil() {
        return fx.db().scalar("select zjyxq from baseinfo where id=?", {room}).toString();
    }

    BillingFixture fx;
    Settings settings;
    FixedClock clock{QDateTime(QDate(2024, 8, 9), QTime(9, 0))};
    Session clerk;
    qint64 room = 0;
    QString code;
};

// An empty message means the action is allowed, so ok must be true exactly when the message is
// empty. Each case leaves a single reason to refuse. For example, noModify may still change
// readings, noData may still edit, and a bill audited by the clerk may still be deleted.
TEST_F(ChargeCorrection, ChecksRunInTheirOrder) {
    const Row plain = bill(paidBill("202406"));
    const Row locked = bill(paidBill("202405", {{"cb_jsr", "李主管"}}));
    const Row audited = bill(paidBill("202404", {{"js_man", "李主管"}}));
    const Row ownAudit = bill(paidBill("202403", {{"js_man", "张会计"}}));
    Session noModify = clerk;
    noModify.rights.remove("isby8");
    Session noData = clerk;
    noData.rights.remove("expand17");
    const struct {
        const Session& s;
        const Row* bill;
        Action action;
        QString message; // empty: allowed
    } cases[] = {
        {noModify, &plain, Action::Edit, guards::kNoModifyRight},
        {noModify, &plain, Action::Undo, guards::kNoModifyRight},
        {noModify, &plain, Action::Readings, {}},
        {clerk, nullptr, Action::Edit, collection::kNothingToEdit},
        {clerk, nullptr, Action::Delete, collection::kNothingToDelete},
        {noData, &plain, Action::Delete, guards::kNoDataRight},
        {noData, &plain, Action::Edit, {}},
        {clerk, &locked, Action::Readings, collection::kLocked},
        {clerk, &audited, Action::Delete, guards::kAuditedByAnother},
        {clerk, &ownAudit, Action::Delete, {}},
        {clerk, &plain, Action::Undo, {}},
    };
    for (const auto& c : cases) {
        const Outcome o = check(c.s, c.bill, c.action);
        EXPECT_EQ(o.ok, c.message.isEmpty()) << c.message.toStdString();
        EXPECT_EQ(o.message, c.message);
    }
}

// Deleting June, which is not the room's latest bill, leaves 2024-08-05 in place. Deleting July
// then sets the room back to July's reading date. Each delete writes one '删除' row to log1.
TEST_F(ChargeCorrection, DeletingTheLatestBillRollsThePaidUpDateBack) {
    const qint64 june = paidBill("202406");
    const qint64 july = paidBill("202407");
    ASSERT_TRUE(deleteBill(fx.db(), clerk, clock, june).ok);
    EXPECT_EQ(roomPaidUntil(), "2024-08-05"); // an older bill: untouched
    ASSERT_TRUE(deleteBill(fx.db(), clerk, clock, july).ok);
    EXPECT_EQ(roomPaidUntil(), "2024-07-05"); // back to its reading date
    EXPECT_EQ(fx.db().scalar("select count(*) from cb").toInt(), 0);
    EXPECT_EQ(fx.db().scalar("select count(*) from log1 where dz='删除'").toInt(), 2);
}

// With no rent on the bill, the paid-up date is not moved.
TEST_F(ChargeCorrection, DeletingABillWithoutRentLeavesTheDate) {
    ASSERT_TRUE(deleteBill(fx.db(), clerk, clock, paidBill("202407", {{"fwzj", 0.0}})).ok);
    EXPECT_EQ(roomPaidUntil(), "2024-08-05");
}

// The paid-up date goes back to what it was before the collection; the
// balance and the amounts stay for the next collection to write again.
TEST_F(ChargeCorrection, UndoKeepsTheAmountsAndTheBalanceButNotThePaidUpDate) {
    // A second undo is refused with kNothingToEdit because the bill is no longer collected.
    const qint64 id = paidBill("202407");
    const Outcome o = undoCollection(fx.db(), clerk, clock, id);
    EXPECT_EQ(o.message, kUndone);
    const Row undone = bill(id);
    EXPECT_FALSE(undone.boolean("isover"));
    EXPECT_DOUBLE_EQ(undone.number("ssje"), 960);
    EXPECT_EQ(roomPaidUntil(), "2024-07-05");
    EXPECT_DOUBLE_EQ(fx.db().scalar("select yskye from baseinfo where id=?", {room}).toDouble(),
                     40);
    EXPECT_EQ(undoCollection(fx.db(), clerk, clock, id).message, collection::kNothingToEdit);
}

TEST_F(ChargeCorrection, SavingRecomputesTheBalanceFromTheReceivable) {
    // With a previous balance up_yskye of 0, the first save of 1000 received (passed as text)
    // gives ysje 1000 and yskye 0. The second save sets rent 1100 and ft_sf 5: zj = 1105, ysje =
    // 1105 + 0, received stays 1000, and yskye = 1105 - 1000 = 105.
    const qint64 id = paidBill("202407", {{"up_yskye", 0.0}});
    ASSERT_TRUE(saveBill(fx.db(), clerk, clock, settings, id, {{"ssje", "1000"}}).ok);
    Row saved = bill(id);
    EXPECT_DOUBLE_EQ(saved.number("yskye"), 0);
    EXPECT_DOUBLE_EQ(saved.number("ysje"), 1000);
    EXPECT_EQ(saved.text("dxze"), util::chineseMoney(Money::fromYuan(1000)));

    ASSERT_TRUE(saveBill(fx.db(), clerk, clock, settings, id,
                         {{"fwzj", 1100.0}, {"ft_sf", 5.0}, {"memo", QStringLiteral("补差价")}})
                    .ok);
    saved = bill(id);
    EXPECT_DOUBLE_EQ(saved.number("zj"), 1105);
    EXPECT_DOUBLE_EQ(saved.number("ysje"), 1105);
    EXPECT_DOUBLE_EQ(saved.number("ssje"), 1000); // the received amount stays as entered
    EXPECT_DOUBLE_EQ(saved.number("yskye"), 105);
    EXPECT_EQ(saved.text("memo"), QStringLiteral("补差价"));
}

// 李主管's mark blocks the clerk but not 李主管, and cancelling the mark lets the clerk save again.
TEST_F(ChargeCorrection, AnAuditedBillIsFreedWhenItsAuditIsRemoved) {
    const qint64 id = paidBill("202407");
    Session auditor = clerk;
    auditor.operatorName = QStringLiteral("李主管");
    ASSERT_TRUE(audit::mark(fx.db(), auditor, clock, "cb", id).ok);
    EXPECT_EQ(saveBill(fx.db(), clerk, clock, settings, id, {{"ssje", 1.0}}).message,
              guards::kAuditedByAnother);
    EXPECT_TRUE(saveBill(fx.db(), auditor, clock, settings, id, {{"ssje", 2.0}}).ok);
    ASSERT_TRUE(audit::cancel(fx.db(), auditor, clock, "cb", id).ok);
    EXPECT_TRUE(saveBill(fx.db(), clerk, clock, settings, id, {{"ssje", 3.0}}).ok);
}

TEST_F(ChargeCorrection, WritesAreAllOrNothing) {
    paidBill("202406");
    const qint64 latest = paidBill("202407");
    EXPECT_GE(
        expectAtomic(
            fx.db(),
            [&] {
                return saveBill(fx.db(), clerk, clock, settings, latest, {{"fwzj", 900.0}}).ok;
            }),
        1);
    EXPECT_GE(
        expectAtomic(fx.db(), [&] { return undoCollection(fx.db(), clerk, clock, latest).ok; }), 1);
    // Every bill is set collected again before the delete, whatever state the undo above left the
    // latest bill in.
    fx.db().exec("update cb set isover=1");
    EXPECT_GE(expectAtomic(fx.db(), [&] { return deleteBill(fx.db(), clerk, clock, latest).ok; }),
              2);
}

// There are two July bills collected on the 7th (N1) and the 9th (N2), one June bill, and one July
// bill that was never collected. The July list gives N2 before N1, newest cldate first, and leaves
// out the uncollected bill. documentQuery finds N2 by its dj_h alone.
TEST_F(ChargeCorrection, ListsPaidBillsOfTheMonthNewestFirst) {
    paidBill("202407", {{"cldate", QDate(2024, 7, 7)}, {"fwcode", "N1"}});
    paidBill("202407", {{"cldate", QDate(2024, 7, 9)}, {"fwcode", "N2"}, {"dj_h", "Sfd0000009"}});
    paidBill("202406", {{"fwcode", "N1"}});
    paidBill("202407", {{"isover", false}});
    auto codes = [&](const Query& q) {
        QStringList out;
        for (const Row& r : fx.db().select(q.sql, q.values))
            out << r.text("fwcode");
        return out;
    };
    EXPECT_EQ(codes(listQuery({}, {}, 2024, 7)), (QStringList{"N2", "N1"}));
    EXPECT_EQ(codes(listQuery(code, "1", 2024, 7)), QStringList{"N1"});
    EXPECT_EQ(codes(allQuery()).size(), 3);
    EXPECT_EQ(codes(documentQuery("Sfd0000009")), QStringList{"N2"});
}

} // namespace

namespace {

// saveReadings succeeds without isby8. ls and lsyl change, the empty df is stored as 0, and the
// "1" given for fwzj is ignored, so rent and total stay 1000. Text that is not a number is refused
// with kNotANumber. Once cb_jsr is set, the bill is locked and the reading stays 25.
TEST_F(ChargeCorrection, ReadingsChangeButNotTheAmounts) {
    const qint64 id = paidBill("202407", {{"upls", 10.0}, {"ls", 20.0}, {"lsyl", 10.0}});
    Session noModify = clerk; // the readings need no right to change amounts
    noModify.rights.remove("isby8");
    ASSERT_TRUE(saveReadings(fx.db(), noModify, clock, id,
                             {{"ls", "25"}, {"lsyl", "15"}, {"fwzj", "1"}, {"df", ""}})
                    .ok);
    const Row row = bill(id);
    EXPECT_DOUBLE_EQ(row.number("ls"), 25);
    EXPECT_DOUBLE_EQ(row.number("lsyl"), 15);
    EXPECT_DOUBLE_EQ(row.number("df"), 0);
    EXPECT_DOUBLE_EQ(row.number("fwzj"), 1000);
    EXPECT_DOUBLE_EQ(row.number("zj"), 1000);
    EXPECT_EQ(saveReadings(fx.db(), clerk, clock, id, {{"ls", "2x"}}).message, guards::kNotANumber);
    fx.db().exec("update cb set cb_jsr='李主管' where id=?", {id});
    EXPECT_EQ(saveReadings(fx.db(), clerk, clock, id, {{"ls", "30"}}).message, collection::kLocked);
    EXPECT_DOUBLE_EQ(bill(id).number("ls"), 25);
}

} // namespace
