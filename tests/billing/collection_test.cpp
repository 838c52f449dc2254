/*
 * Tests bill collection (collect, collectMany), bill editing and deletion, the list queries and
 * the pure total and period rules against a BillingFixture database. The fixture class builds one
 * room, one client and one tenancy per test. unpaidBill inserts a June bill of 1000 whose columns
 * a test can override, and pay wraps collect with a fixed payment. Each test calls one of these
 * operations and then reads bill (cb), room (baseinfo) and tenancy (client_into) columns back.
 * tableDigests compares whole tables to show that refusals write nothing, and expectAtomic is used
 * for the all-or-nothing checks.
 */
#include "bill_engine.h"
#include "billing_fixture.h"
#include "charge_correction.h"
#include "clock.h"
#include "collection.h"
#include "fault_injection.h"
#include "guards.h"
#include "session.h"
#include "util/money_words.h"

#include <gtest/gtest.h>

#include <functional>

using namespace collection;

namespace {

// Shorthand that turns a yuan amount into Money, used both for payments and for expected amounts.
Money yuan(double y) {
    return Money::fromYuan(y);
}

// A fresh fixture for each test: a room paid up to 2024-06-05, a client and a tenancy joining
// them, and a cashier session holding the expand17 right, which the refusal tests remove to get
// kNoDataRight.
class Collection : public ::testing::Test {
protected:
    // Order matters: the room must exist before its code can be read, and the tenancy needs both
    // the room and the client ids.
    Collection() {
        cashier.operatorName = QStringLiteral("张会计");
        cashier.rights.insert(QStringLiteral("expand17"));
        room = fx.addRoom({{"zjyxq", QDate(2024, 6, 5)}, {"expand30", "A栋"}});
        // The code is read back from baseinfo rather than chosen here, so every bill's fw_code
        // matches the room's real code.
        code = fx.db().scalar("select code from baseinfo where id=?", {room}).toString();
        client = fx.addClient(QStringLiteral("张三"));
        tenancy = fx.addTenancy(room, client, {{"fw_code", code}});
    }

    // An unpaid June bill of 1000 that pays the rent until 2024-07-05.
    qint64 unpaidBill(const QVariantMap& columns = {}) {
        // merged takes the defaults first and the test's columns second; the tests rely on the
        // override winning, for example when they set isover to true to get a paid bill. ssje
        // starts equal to the 1000 receivable.
        return fx.addBill(room, merged({{"isover", false},
                                        {"fw_code", code},
                                        {"lxr", QStringLiteral("张三")},
                                        {"kh_id", client},
                                        {"thismonth", "202406"},
                                        {"cb_update", QDate(2024, 6, 6)},
                                        {"zjyxq", QDate(2024, 7, 5)},
                                        {"zjyxq_sd", QDate(2024, 7, 5)},
                                        {"cbdatetime", QDate(2024, 6, 5)},
                                        {"fwzj", 1000.0},
                                        {"zj", 1000.0},
                                        {"ysje", 1000.0},
                                        {"ssje", 1000.0}},
                                       columns));
    }

    // Every payment made through pay is dated 2024-06-08, one day before the bill's cldate check
    // elsewhere, and carries no method id and the cash method text.
    Outcome pay(qint64 bill, double received, const Session& s) {
        return collect(fx.db(), s, clock, settings, bill,
                       {yuan(received), QDate(2024, 6, 8), {}, QStringLiteral("现金")});
    }
    // Pays as the fixture's cashier; the three-argument overload lets a test pay as another
    // session.
    Outcome pay(qint64 bill, double received) { return pay(bill, received, cashier); }

    // The column name is spliced into the SQL text because a placeholder cannot name a column;
    // only the id is bound. The callers pass fixed column names only.
    QVariant billValue(qint64 bill, const char* column) {
        return fx.db().scalar(QStringLiteral("select %1 from cb where id=?").arg(column), {bill});
    }
    QVariant roomValue(const char* column) {
        return fx.db().scalar(QStringLiteral("select %1 from baseinfo where id=?").arg(column),
                              {room});
    }
    QVariant tenancyValue(const char* column) {
        return fx.db().scalar(QStringLiteral("select %1 from client_into where id=?").arg(column),
                              {tenancy});
    }

    BillingFixture fx;
    Settings settings;
    // A fixed "now" of 2024-06-08 09:30, so anything stamped from the clock is the same on every
    // run.
    FixedClock clock{QDateTime(QDate(2024, 6, 8), QTime(9, 30))};
    Session cashier;
    // Filled by the constructor; 0 only before it runs.
    qint64 room = 0;
    qint64 client = 0;
    qint64 tenancy = 0;
    QString code;
};

// yskye = receivable minus received, on the bill and on the room. With the 1000 receivable: 1000
// gives 0, 900 gives 100, an overpayment of 1100 gives -100, and 0 leaves the full 1000.
TEST_F(Collection, TheBalanceIsTheReceivableLessTheAmountReceived) {
    const struct {
        double received;
        double balance;
    } cases[] = {{1000, 0}, {900, 100}, {1100, -100}, {0, 1000}};
    // Each case gets a new bill because a bill that has already been collected is refused with
    // kAlreadyCollected.
    for (const auto& c : cases) {
        const qint64 bill = unpaidBill();
        ASSERT_TRUE(pay(bill, c.received).ok) << c.received;
        EXPECT_DOUBLE_EQ(billValue(bill, "yskye").toDouble(), c.balance) << c.received;
        EXPECT_DOUBLE_EQ(billValue(bill, "ssje").toDouble(), c.received);
        EXPECT_DOUBLE_EQ(roomValue("yskye").toDouble(), c.balance) << c.received;
        // dxze holds the received amount in words, not the receivable.
        EXPECT_EQ(billValue(bill, "dxze").toString(), util::chineseMoney(yuan(c.received)));
    }
}

TEST_F(Collection, ClosesTheBillWithTheOperatorDateMethodAndALogLine) {
    // Any existing id works as the method id; the test only checks that it comes back in
    // sflx_type.
    const qint64 method = fx.addClient(QStringLiteral("unused"));
    const qint64 bill = unpaidBill();
    ASSERT_TRUE(collect(fx.db(), cashier, clock, settings, bill,
                        {yuan(1000), QDate(2024, 6, 9), method, QStringLiteral("微信转账")})
                    .ok);
    EXPECT_TRUE(billValue(bill, "isover").toBool());
    EXPECT_EQ(billValue(bill, "oprman_sf").toString(), QStringLiteral("张会计"));
    // cldate comes from the payment's date (06-09), not from the clock (06-08).
    EXPECT_EQ(billValue(bill, "cldate").toString(), QStringLiteral("2024-06-09"));
    EXPECT_EQ(billValue(bill, "sflx_type").toLongLong(), method);
    EXPECT_EQ(billValue(bill, "memo").toString(), QStringLiteral("微信转账"));
    // The room's paid-up date moves from the fixture's 2024-06-05 to the bill's 2024-07-05.
    EXPECT_EQ(roomValue("zjyxq").toString(), QStringLiteral("2024-07-05"));
    // Exactly one log line per collection, attributed to the operator.
    EXPECT_EQ(fx.db().scalar("select count(*) from log1 where czr=?", {"张会计"}).toInt(), 1);
}

// After an undone collection ssje still holds the old receipt; the balance
// must come from what was receivable.
TEST_F(Collection, BalanceIgnoresAnOldReceiptOnTheBill) {
    // The preset 800 must not enter the result: 1000 receivable minus 1000 received gives 0.
    const qint64 bill = unpaidBill({{"ssje", 800.0}});
    ASSERT_TRUE(pay(bill, 1000).ok);
    EXPECT_DOUBLE_EQ(billValue(bill, "yskye").toDouble(), 0);
}

// Paying 900 on 1000 leaves 100 outstanding, and the next month's bill must pick it up as
// up_yskye.
TEST_F(Collection, AnUnderpaymentComesBackOnTheNextBill) {
    ASSERT_TRUE(pay(unpaidBill(), 900).ok);
    // PrefillReading fills the July row before ComputeBill works out its amounts; the compute call
    // expects the prefilled row.
    billing::Tclass_ctr_CB engine(fx.db(), settings);
    billing::BillRow next{{"fw_id", room}, {"thismonth", "202407"}};
    ASSERT_TRUE(engine.PrefillReading(next, "202407", room, QStringLiteral("张三"),
                                      QStringLiteral("月交租"), "5"));
    ASSERT_TRUE(engine.ComputeBill(next, room, "202407").ok);
    EXPECT_DOUBLE_EQ(next.value("up_yskye").toDouble(), 100);
    // The total includes the 100 carried over; with the room's rent of 3000 (see the renewal
    // test), 3000 + 100 = 3100.
    EXPECT_DOUBLE_EQ(next.value("zj").toDouble(), 3100);
}

// Whatever qxcb says, a collection never moves the room's paid-up date back.
TEST_F(Collection, RoomPaidUpDateOnlyMovesForward) {
    const struct {
        QDate room;
        QDate bill;
        QDate expected;
    } cases[] = {
        {{2024, 6, 5}, {2024, 7, 5}, {2024, 7, 5}},
        {{2024, 9, 5}, {2024, 7, 5}, {2024, 9, 5}}, // a later date is kept
        {{2024, 7, 5}, {2024, 7, 5}, {2024, 7, 5}},
        {{}, {2024, 7, 5}, {2024, 7, 5}}, // never paid up yet
    };
    for (const bool qxcb : {false, true})
        for (const auto& c : cases) {
            settings.login.qxcb = qxcb;
            // The never-paid case stores SQL null through an invalid QVariant.
            fx.db().exec("update baseinfo set zjyxq=? where id=?",
                         {c.room.isValid() ? QVariant(c.room) : QVariant(), room});
            ASSERT_TRUE(pay(unpaidBill({{"zjyxq", c.bill}}), 1000).ok);
            // The room keeps its date as ISO text, so it is parsed back before comparing.
            EXPECT_EQ(QDate::fromString(roomValue("zjyxq").toString(), Qt::ISODate), c.expected)
                << qxcb << " " << c.room.toString().toStdString();
        }
}

// jfdate takes the day of the new paid-up date when that day is 28 or earlier, and 0 from the 29th
// on. So 07-05 gives 5 and 07-28 gives 28, while 07-29, 07-30, 07-31 and 2024-02-29 all give 0.
TEST_F(Collection, TenancyPaydayFollowsThePaidUpDay) {
    const struct {
        QDate paidUntil;
        int payday;
    } cases[] = {{{2024, 7, 5}, 5},  {{2024, 7, 28}, 28}, {{2024, 7, 29}, 0},
                 {{2024, 7, 30}, 0}, {{2024, 7, 31}, 0},  {{2024, 2, 29}, 0}};
    for (const auto& c : cases) {
        // Resetting the room to 2024-01-01 makes every bill's date later, so the forward-only rule
        // lets each case move it.
        fx.db().exec("update baseinfo set zjyxq='2024-01-01' where id=?", {room});
        ASSERT_TRUE(pay(unpaidBill({{"zjyxq", c.paidUntil}}), 1000).ok);
        EXPECT_EQ(tenancyValue("jfdate").toInt(), c.payday) << c.paidUntil.toString().toStdString();
    }
}

// Bills collected out of order on one desk: the room stays paid up to the
// latest period paid, and taking a collection back (undo or delete) returns
// the date to what the remaining collections leave.
TEST_F(Collection, OutOfOrderCollectionsKeepTheLatestPaidUpDate) {
    // The steps depend on one another and run in order. Collecting June after July keeps 08-05,
    // and undoing June while July stands keeps it too. Undoing or deleting July while June stands
    // falls back to June's 07-05. These deletes go through charge_correction::deleteBill, which
    // takes back a collected bill. collection::deleteBill refuses such a bill with kGone.
    const qint64 june = unpaidBill();
    const qint64 july = unpaidBill({{"thismonth", "202407"},
                                    {"cb_update", QDate(2024, 7, 6)},
                                    {"cbdatetime", QDate(2024, 7, 5)},
                                    {"zjyxq", QDate(2024, 8, 5)},
                                    {"zjyxq_sd", QDate(2024, 8, 5)}});
    // Undo and delete of a collection need the isby8 right on top of the cashier's rights.
    Session corrector = cashier;
    corrector.rights.insert(QStringLiteral("isby8"));
    const auto paidUntil = [&] { return roomValue("zjyxq").toString(); };
    const struct {
        const char* step;
        std::function<Outcome()> run;
        QString expected;
    } steps[] = {
        {"collect july", [&] { return pay(july, 1000); }, "2024-08-05"},
        {"collect june after it", [&] { return pay(june, 1000); }, "2024-08-05"},
        {"undo june",
         [&] { return charge_correction::undoCollection(fx.db(), corrector, clock, june); },
         "2024-08-05"},
        {"collect june again", [&] { return pay(june, 1000); }, "2024-08-05"},
        {"undo july",
         [&] { return charge_correction::undoCollection(fx.db(), corrector, clock, july); },
         "2024-07-05"},
        {"collect july again", [&] { return pay(july, 1000); }, "2024-08-05"},
        {"delete june",
         [&] { return charge_correction::deleteBill(fx.db(), corrector, clock, june); },
         "2024-08-05"},
        {"delete july",
         [&] { return charge_correction::deleteBill(fx.db(), corrector, clock, july); },
         "2024-07-05"},
    };
    // ASSERT stops at the first failing step, because every later step assumes the earlier ones
    // succeeded.
    for (const auto& s : steps) {
        const Outcome o = s.run();
        ASSERT_TRUE(o.ok) << s.step << ": " << o.message.toStdString();
        EXPECT_EQ(paidUntil(), s.expected) << s.step;
        // The payday stays 5 throughout because every date the room takes falls on the 5th.
        EXPECT_EQ(tenancyValue("jfdate").toInt(), 5) << s.step;
    }
}

// A tenant paying half a year ahead: the utilities-only bill of a month
// already paid for neither moves the date back nor, taken back, moves it.
TEST_F(Collection, AUtilitiesOnlyBillLeavesAHalfYearsPaidUpDate) {
    // The room is paid up to 2027-01-01 with payday 1. The bill has no rent (fwzj 0) and ends in
    // 2026-09.
    fx.db().exec("update baseinfo set zjyxq='2027-01-01' where id=?", {room});
    fx.db().exec("update client_into set jfdate=1 where id=?", {tenancy});
    const qint64 utilities = unpaidBill({{"fwzj", 0.0},
                                         {"cb_update", QDate(2026, 8, 16)},
                                         {"zjyxq", QDate(2026, 9, 15)},
                                         {"zjyxq_sd", QDate(2026, 9, 15)}});
    ASSERT_TRUE(pay(utilities, 80).ok);
    // zjyxq stays at 2027-01-01, while zjyxq_sd still takes the bill's 2026-09-15 and the payday
    // stays 1 rather than 15.
    EXPECT_EQ(roomValue("zjyxq").toString(), "2027-01-01");
    EXPECT_EQ(roomValue("zjyxq_sd").toString(), "2026-09-15");
    EXPECT_EQ(tenancyValue("jfdate").toInt(), 1);
    Session corrector = cashier;
    corrector.rights.insert(QStringLiteral("isby8"));
    // Taking the utilities collection back must not move the far-ahead date either.
    ASSERT_TRUE(charge_correction::undoCollection(fx.db(), corrector, clock, utilities).ok);
    EXPECT_EQ(roomValue("zjyxq").toString(), "2027-01-01");
}

// A tenant paying by the day has no period end: nothing to move the room's
// date or the payday to.
TEST_F(Collection, ABillWithoutPeriodEndLeavesTheDatesAlone) {
    // With no period end on the bill, the room keeps the 2024-06-05 set in the fixture and the
    // payday stays 5.
    ASSERT_TRUE(pay(unpaidBill({{"zjyxq", QVariant()}, {"zjyxq_sd", QVariant()}}), 1000).ok);
    EXPECT_EQ(roomValue("zjyxq").toString(), QStringLiteral("2024-06-05"));
    EXPECT_EQ(tenancyValue("jfdate").toInt(), 5);
}

// A fwzj_new of 0 leaves the room's rent (expand5) at its 3000. A non-zero 3200 replaces it.
TEST_F(Collection, RenewalRentReplacesTheRoomsRentOnlyWhenSet) {
    ASSERT_TRUE(pay(unpaidBill({{"fwzj_new", 0.0}}), 1000).ok);
    EXPECT_DOUBLE_EQ(roomValue("expand5").toDouble(), 3000);
    ASSERT_TRUE(pay(unpaidBill({{"fwzj_new", 3200.0}}), 1000).ok);
    EXPECT_DOUBLE_EQ(roomValue("expand5").toDouble(), 3200);
}

TEST_F(Collection, LockedByAnotherOperatorCanBeCollectedButNotChanged) {
    // cb_jsr names the operator who locked the bill; the cashier's own name differs, so the
    // cashier is not the lock holder.
    const qint64 bill = unpaidBill({{"cb_jsr", QStringLiteral("李主管")}});
    // checkEdit and checkDelete take the row itself, so the row is read once and reused for both
    // sessions.
    const Row row = *fx.db().selectOne("select * from cb where id=?", {bill});
    EXPECT_EQ(checkEdit(cashier, &row).message, kLocked);
    EXPECT_EQ(checkDelete(cashier, &row).message, kLockedDelete);
    EXPECT_EQ(saveBill(fx.db(), cashier, clock, settings, bill, {{"fwzj", 900.0}}).message,
              kLocked);
    EXPECT_EQ(deleteBill(fx.db(), cashier, clock, bill).message, kLockedDelete);
    // The refused saveBill left the amount at 1000.
    EXPECT_DOUBLE_EQ(billValue(bill, "fwzj").toDouble(), 1000);

    Session owner = cashier;
    owner.operatorName = QStringLiteral("李主管");
    EXPECT_TRUE(checkEdit(owner, &row).ok);
    // This collection runs as the cashier, not the owner: the lock blocks edit and delete but not
    // collection.
    EXPECT_TRUE(pay(bill, 1000).ok);
}

// Each refusal has its own message. Missing rights give kNoDataRight, an empty fw_code gives
// kNoRoom, and a paid bill gives kAlreadyCollected. A non-existent id gives kNoBill and
// non-numeric input gives kNotANumber. Each of these attempts must leave every table unchanged.
TEST_F(Collection, RefusalsWriteNothing) {
    const qint64 bill = unpaidBill();
    const qint64 withoutRoom = unpaidBill({{"fw_code", ""}});
    const qint64 paid = unpaidBill({{"isover", true}});
    Session clerk = cashier;
    clerk.rights.clear();
    // The digests are taken after the three bills are inserted, so only writes made by the refused
    // calls would show.
    const auto before = tableDigests(fx.db());
    EXPECT_EQ(pay(bill, 1000, clerk).message, guards::kNoDataRight);
    EXPECT_EQ(pay(withoutRoom, 1000).message, kNoRoom);
    EXPECT_EQ(pay(paid, 1000).message, kAlreadyCollected);
    EXPECT_EQ(pay(9999, 1000).message, kNoBill);
    EXPECT_EQ(saveBill(fx.db(), cashier, clock, settings, bill, {{"fwzj", "abc"}}).message,
              guards::kNotANumber);
    EXPECT_EQ(saveBill(fx.db(), clerk, clock, settings, bill, {{"fwzj", 1.0}}).message,
              guards::kNoDataRight);
    EXPECT_EQ(deleteBill(fx.db(), clerk, clock, bill).message, guards::kNoDataRight);
    EXPECT_EQ(tableDigests(fx.db()), before);
}

// The amounts arrive as Money, a numeric string and a double, and all three are accepted. Trace:
// 1200 rent + 30.5 lsfy + 20 dsf + 50 carried balance = 1300.5, and ysje and ssje follow it.
// otherfy takes the 30.5, and field11 is 1200 + 20 = 1220. A period starting on the 1st belongs to
// the previous month, so thismonth is 202406. cb_thisdate takes the new zjyxq, and lxr is not
// editable, so it keeps its value.
TEST_F(Collection, SavingAnEditRecomputesTheTotalsAndThePeriod) {
    const qint64 bill = unpaidBill({{"up_yskye", 50.0}, {"zj", 1050.0}, {"ysje", 1050.0}});
    ASSERT_TRUE(saveBill(fx.db(), cashier, clock, settings, bill,
                         {{"fwzj", QVariant::fromValue(yuan(1200))}, // as the amount boxes give it
                          {"lsfy", "30.5"},
                          {"dsf", 20.0},
                          {"cb_update", QDate(2024, 7, 1)},
                          {"zjyxq", QDate(2024, 7, 31)},
                          {"lxr", QStringLiteral("not editable")}})
                    .ok);
    const Row row = *fx.db().selectOne("select * from cb where id=?", {bill});
    EXPECT_DOUBLE_EQ(row.number("zj"), 1300.5);
    EXPECT_DOUBLE_EQ(row.number("ysje"), 1300.5);
    EXPECT_DOUBLE_EQ(row.number("ssje"), 1300.5);
    EXPECT_DOUBLE_EQ(row.number("otherfy"), 30.5);
    EXPECT_DOUBLE_EQ(row.number("field11"), 1220);
    EXPECT_EQ(row.text("dxze"), util::chineseMoney(yuan(1300.5)));
    EXPECT_EQ(row.text("thismonth"), QStringLiteral("202406")); // starts on the 1st
    EXPECT_EQ(row.text("cb_thisdate"), QStringLiteral("2024-07-31"));
    EXPECT_EQ(row.text("lxr"), QStringLiteral("张三"));

    // ismoney rounds the total to whole yuan: 1200 + 30.4 + 20 + 50 = 1300.4 becomes 1300.
    settings.cs.ismoney = true;
    ASSERT_TRUE(saveBill(fx.db(), cashier, clock, settings, bill, {{"lsfy", 30.4}}).ok);
    EXPECT_DOUBLE_EQ(billValue(bill, "zj").toDouble(), 1300);
}

TEST_F(Collection, SavingWithoutAmountChangesKeepsTheReceivable) {
    // A total from the settlement (an escalated rent, say) is not redone.
    const qint64 bill = unpaidBill({{"zj", 987.0}, {"ysje", 987.0}, {"ssje", 0.0}});
    ASSERT_TRUE(
        saveBill(fx.db(), cashier, clock, settings, bill, {{"memo", QStringLiteral("续租")}}).ok);
    EXPECT_DOUBLE_EQ(billValue(bill, "ysje").toDouble(), 987);
    EXPECT_DOUBLE_EQ(billValue(bill, "ssje").toDouble(), 987);
}

TEST_F(Collection, DeleteRemovesOnlyAnUnpaidBill) {
    const qint64 bill = unpaidBill();
    const qint64 paid = unpaidBill({{"isover", true}});
    // collection::deleteBill refuses a paid bill with kGone and leaves it in place.
    EXPECT_EQ(deleteBill(fx.db(), cashier, clock, paid).message, kGone);
    ASSERT_TRUE(deleteBill(fx.db(), cashier, clock, bill).ok);
    EXPECT_FALSE(fx.db().exists("select id from cb where id=?", {bill}));
    // The delete is logged with the operator and the delete action.
    EXPECT_EQ(fx.db().scalar("select dz from log1 where czr=?", {"张会计"}).toString(),
              QStringLiteral("删除"));
}

// Payments taken together read the bills and rooms ahead: they must leave
// every table as the same payments taken one by one, a room with two bills
// ending with the later one's dates.
TEST_F(Collection, ManyPaymentsLeaveWhatOneByOneLeaves) {
    // The one-by-one digests are taken inside a scope holding a Transaction that is never
    // committed. The test relies on leaving that scope to take both collections back, because
    // collectMany then pays the same two bills again.
    const qint64 june = unpaidBill();
    const qint64 july = unpaidBill({{"thismonth", "202407"},
                                    {"cb_update", QDate(2024, 7, 6)},
                                    {"zjyxq", QDate(2024, 8, 5)},
                                    {"zjyxq_sd", QDate(2024, 8, 5)}});
    const Payment cash{yuan(900), QDate(2024, 6, 8), {}, QStringLiteral("现金")};
    QHash<QString, QByteArray> oneByOne;
    {
        Transaction undo(fx.db());
        // Outcome converts to bool, so ASSERT_TRUE checks ok directly.
        ASSERT_TRUE(collect(fx.db(), cashier, clock, settings, june, cash));
        ASSERT_TRUE(collect(fx.db(), cashier, clock, settings, july, cash));
        oneByOne = tableDigests(fx.db());
    }
    ASSERT_TRUE(collectMany(fx.db(), cashier, clock, settings, {{june, cash}, {july, cash}}));
    EXPECT_EQ(tableDigests(fx.db()), oneByOne);
    // Both bills belong to the one room, and the room ends with July's date, the later of the two.
    EXPECT_EQ(roomValue("zjyxq").toString(), QStringLiteral("2024-08-05"));
}

TEST_F(Collection, ManyPaymentsAreRefusedWholeAndAtomic) {
    const qint64 bill = unpaidBill();
    const qint64 other = unpaidBill({{"thismonth", "202407"}});
    // No method id and an empty method text.
    const Payment cash{yuan(1000), QDate(2024, 6, 8), {}, QString()};
    const auto before = tableDigests(fx.db());
    const Outcome twice =
        collectMany(fx.db(), cashier, clock, settings, {{bill, cash}, {bill, cash}});
    // A bill listed twice in one call is refused, and the message is prefixed with the room's
    // code.
    EXPECT_EQ(twice.message, code + QStringLiteral(": ") + kAlreadyCollected);
    // An unknown id is refused even when a valid bill comes before it in the list.
    EXPECT_EQ(collectMany(fx.db(), cashier, clock, settings, {{bill, cash}, {999, cash}}).message,
              kNoBill);
    Session clerk = cashier;
    clerk.rights.clear();
    EXPECT_FALSE(collectMany(fx.db(), clerk, clock, settings, {{bill, cash}}));
    // None of the three refusals wrote anything, not even for the valid bill listed first.
    EXPECT_EQ(tableDigests(fx.db()), before);
    EXPECT_GE(expectAtomic(fx.db(),
                           [&] {
                               return collectMany(fx.db(), cashier, clock, settings,
                                                  {{bill, cash}, {other, cash}})
                                   .ok;
                           }),
              8);
}

TEST_F(Collection, WritesAreAllOrNothing) {
    // With qxcb off and a renewal rent set, the collection writes bill, room and rent together.
    settings.login.qxcb = false;
    const qint64 bill = unpaidBill({{"fwzj_new", 3300.0}});
    EXPECT_GE(expectAtomic(fx.db(), [&] { return pay(bill, 900).ok; }), 3);
    // The edited bill stays unpaid through both saves so that each save has a bill to change. It
    // is deleted last because the delete removes it.
    const qint64 edited = unpaidBill();
    EXPECT_GE(
        expectAtomic(
            fx.db(),
            [&] {
                return saveBill(fx.db(), cashier, clock, settings, edited, {{"fwzj", 1100.0}}).ok;
            }),
        1);
    EXPECT_GE(expectAtomic(fx.db(),
                           [&] {
                               return saveBillAtTotal(fx.db(), cashier, clock, settings, edited,
                                                      {{"qfday", 3}})
                                   .ok;
                           }),
              1);
    EXPECT_GE(expectAtomic(fx.db(), [&] { return deleteBill(fx.db(), cashier, clock, edited).ok; }),
              1);
}

// allQuery lists unpaid bills only, so the paid A%3 never shows. Search text is taken literally:
// "%" matches only the code containing a percent sign, and "_" matches only the one containing an
// underscore, not AB1. The bank filter splits bills by whether their client has an account in
// expand19.
TEST(CollectionLists, SearchTextsMatchLiterallyAndBankFiltersSplitClients) {
    BillingFixture fx;
    const qint64 room = fx.addRoom();
    fx.addClient(QStringLiteral("银行客户"), {{"expand19", "6222000011112222"}});
    fx.addClient(QStringLiteral("现金客户"));
    // All bills share one room; only their codes, client and paid flag differ.
    auto bill = [&](const char* code, const char* fwcode, const QString& client, bool paid) {
        fx.addBill(room, {{"fw_code", code},
                          {"fwcode", fwcode},
                          {"lxr", client},
                          {"isover", paid},
                          {"thismonth", "202406"}});
    };
    bill("A%1", "N1", QStringLiteral("银行客户"), false);
    bill("AB1", "N2", QStringLiteral("现金客户"), false);
    bill("A_2", "N3", QStringLiteral("现金客户"), false);
    bill("A%3", "N4", QStringLiteral("银行客户"), true);
    // Runs the query's SQL with its bound values and sorts the codes, so the checks do not depend
    // on row order.
    auto codes = [&](const Query& q) {
        QStringList out;
        for (const Row& r : fx.db().select(q.sql, q.values))
            out << r.text("fw_code");
        out.sort();
        return out;
    };
    EXPECT_EQ(codes(allQuery()), (QStringList{"A%1", "AB1", "A_2"}));
    EXPECT_EQ(codes(listQuery("%")), QStringList{"A%1"});
    EXPECT_EQ(codes(listQuery("_")), QStringList{"A_2"});
    // The second argument filters on the client text, so only the cash client's two bills remain.
    EXPECT_EQ(codes(listQuery({}, QStringLiteral("现金"))), (QStringList{"AB1", "A_2"}));
    EXPECT_EQ(codes(bankQuery(Bank::WithAccount, {}, {})), QStringList{"A%1"});
    EXPECT_EQ(codes(bankQuery(Bank::WithoutAccount, {}, {})), (QStringList{"AB1", "A_2"}));
    // The two extra texts narrow the list further; with A and N3 only the bill whose fwcode is N3
    // remains.
    EXPECT_EQ(codes(bankQuery(Bank::WithoutAccount, "A", "N3")), QStringList{"A_2"});
}

// Utilities: 10.1 + 20.2 + 30.3 + 40.4 = 101. Rent and fees: 1500 + 20 + 5.25 = 1525.25. Total:
// 1525.25 + 101 + 3 late fee + 1 + 2 shared − 100 previous balance = 1532.25. Rounding to whole
// yuan gives 1532, and with the fee raised to 5.5 the total is 1532.5, which rounds up to 1533.
TEST(CollectionRules, TotalsAndPeriods) {
    BillAmounts a;
    a.rent = yuan(1500);
    a.fees[0] = yuan(20);
    a.fees[7] = yuan(5.25);
    a.utilities = {yuan(10.1), yuan(20.2), yuan(30.3), yuan(40.4)};
    a.lateFee = yuan(3);
    a.sharedWater = yuan(1);
    a.sharedPower = yuan(2);
    a.previousBalance = yuan(-100);
    const BillTotals t = billTotals(a, false);
    EXPECT_EQ(t.utilities, yuan(101));
    EXPECT_EQ(t.rentAndFees, yuan(1525.25));
    EXPECT_EQ(t.total, yuan(1532.25));
    EXPECT_EQ(billTotals(a, true).total, yuan(1532));
    a.fees[7] = yuan(5.5);
    EXPECT_EQ(billTotals(a, true).total, yuan(1533)); // a half goes up

    // A start on the 1st belongs to the previous month, even across a year: 2024-01-01 gives
    // 202312. A start on the 2nd stays in its own month.
    const struct {
        QDate start;
        const char* month;
    } periods[] = {{{2024, 7, 1}, "202406"}, {{2024, 7, 2}, "202407"}, {{2024, 1, 1}, "202312"}};
    for (const auto& p : periods) {
        const auto period = billPeriod(p.start, QDate(2024, 8, 1));
        ASSERT_TRUE(period);
        EXPECT_EQ(period->month, QLatin1String(p.month));
        // year and monthOfYear joined as text spell the same month string.
        EXPECT_EQ(period->year + period->monthOfYear, QLatin1String(p.month));
        EXPECT_EQ(period->provisionalEnd, QDate(2024, 8, 1));
    }
    // Without a start date there is no period at all.
    EXPECT_FALSE(billPeriod(QDate(), QDate(2024, 8, 1)));
}

} // namespace
