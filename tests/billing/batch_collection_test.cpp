/*
 * Exercises batch_collection against a BillingFixture database. It covers ticking bills, building
 * list queries from a Filter, and collectMarked, which closes ticked unpaid bills and settles
 * their rooms. The fixture builds three rooms, each with a client, a tenancy and one unpaid bill.
 * A FixedClock pins today to 2024-06-08 09:30, so written dates are exact. The cashier carries the
 * expand17 right, and a session without it is refused before any write.
 */
#include "batch_collection.h"
#include "billing_fixture.h"
#include "clock.h"
#include "collection.h"
#include "fault_injection.h"
#include "guards.h"
#include "session.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <set>

using namespace batch_collection;

namespace {

// Three rented rooms with unpaid June bills: A栋#1 of 张三 (bank account),
// A栋#2 of 李四 (cash), B栋#3 of 王五 (cash). Each bill pays the rent up to
// 2024-07-05; the rooms carry an old balance.
class BatchCollection : public ::testing::Test {
protected:
    // The rooms are built in order, so rooms[i] and bills[i] line up: index 0 has a bank account,
    // and indexes 1 and 2 have none.
    BatchCollection() {
        cashier.operatorName = QStringLiteral("张会计");
        cashier.rights.insert(QStringLiteral("expand17"));
        bills.push_back(rentedRoom("A栋", "A栋#1", "张三", "6222000011112222"));
        bills.push_back(rentedRoom("A栋", "A栋#2", "李四", ""));
        bills.push_back(rentedRoom("B栋", "B栋#3", "王五", ""));
    }

    // Adds a room whose rent and utilities are paid to 2024-06-05 with a balance of 50, then its
    // client and tenancy, then its unpaid June bill. Returns the bill id and records the room id
    // in rooms.
    qint64 rentedRoom(const QString& building, const QString& code, const QString& client,
                      const QString& account) {
        const qint64 room = fx.addRoom({{"code", code},
                                        {"expand7", building},
                                        {"zjyxq", QDate(2024, 6, 5)},
                                        {"zjyxq_sd", QDate(2024, 6, 5)},
                                        {"yskye", 50.0}});
        const qint64 kh = fx.addClient(client, {{"expand19", account}});
        fx.addTenancy(room, kh, {{"fw_code", code}});
        rooms.push_back(room);
        return unpaidBill(room, kh, code, building, client, QDate(2024, 7, 5), "202406");
    }

    // The rent of 1000 plus the carried 50 gives zj and ysje of 1050, with ssje 0. dxze and
    // sflx_type are set so tests can check that collecting leaves them unchanged.
    qint64 unpaidBill(qint64 room, qint64 kh, const QString& code, const QString& building,
                      const QString& client, const QVariant& paidUntil, const QString& month) {
        return fx.addBill(room, {{"isover", false},
                                 {"fw_code", code},
                                 {"glc", building},
                                 {"bm_id", room},
                                 {"lxr", client},
                                 {"kh_id", kh},
                                 {"thismonth", month},
                                 {"zjyxq", paidUntil},
                                 {"zjyxq_sd", paidUntil},
                                 {"fwzj", 1000.0},
                                 {"up_yskye", 50.0},
                                 {"zj", 1050.0},
                                 {"ysje", 1050.0},
                                 {"ssje", 0.0},
                                 {"dxze", "壹仟零伍拾元整"},
                                 {"sflx_type", 7}});
    }

    // Uses the fixed clock and passes no progress callback.
    Collected run(const Session& s) { return collectMarked(fx.db(), s, clock, {}); }
    Collected run() { return run(cashier); }

    // The column name is pasted into the SQL text, while the id is bound as a value.
    QVariant bill(qint64 id, const char* column) {
        return fx.db().scalar(QStringLiteral("select %1 from cb where id=?").arg(column), {id});
    }
    QVariant room(std::size_t i, const char* column) {
        return fx.db().scalar(QStringLiteral("select %1 from baseinfo where id=?").arg(column),
                              {rooms[i]});
    }
    // Ids of every bill with isqdtf set, whether paid or not.
    std::set<qint64> marked() {
        std::set<qint64> ids;
        for (const Row& r : fx.db().select("select id from cb where isqdtf=1"))
            ids.insert(r.integer(0));
        return ids;
    }
    // Runs a generated query with its bound values; each returned row must carry an id column.
    std::set<qint64> listed(const Query& q) {
        std::set<qint64> ids;
        for (const Row& r : fx.db().select(q.sql, q.values))
            ids.insert(r.integer("id"));
        return ids;
    }

    BillingFixture fx;
    FixedClock clock{QDateTime(QDate(2024, 6, 8), QTime(9, 30))};
    Session cashier;
    std::vector<qint64> rooms;
    std::vector<qint64> bills;
};

// Ticks bills 0 and 2 and leaves bill 1 unticked, so the progress callback sees (1,2) and then
// (2,2).
TEST_F(BatchCollection, ClosesTheTickedBillsInFullAndSettlesTheirRooms) {
    ASSERT_TRUE(setMarked(fx.db(), bills[0], true));
    ASSERT_TRUE(setMarked(fx.db(), bills[2], true));
    std::vector<std::pair<int, int>> steps;
    const Collected done = collectMarked(fx.db(), cashier, clock,
                                         [&](int n, int total) { steps.emplace_back(n, total); });

    ASSERT_TRUE(done.outcome) << done.outcome.message.toStdString();
    EXPECT_EQ(done.outcome.message, kDone);
    EXPECT_EQ(done.collected, (std::vector<qint64>{bills[0], bills[2]}));
    EXPECT_TRUE(done.skipped.empty());
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    // Each collected bill is paid in full, so ssje equals the 1050 due and yskye becomes 0. cldate
    // is the clock's date and oprman_sf is the cashier's name.
    for (std::size_t i : {0u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(bill(bills[i], "isover").toBool());
        EXPECT_DOUBLE_EQ(bill(bills[i], "ssje").toDouble(), 1050);
        EXPECT_DOUBLE_EQ(bill(bills[i], "yskye").toDouble(), 0);
        EXPECT_EQ(bill(bills[i], "cldate").toString(), "2024-06-08");
        EXPECT_EQ(bill(bills[i], "oprman_sf").toString(), "张会计");
        // The payment method and the capitals stay as they were.
        EXPECT_EQ(bill(bills[i], "sflx_type").toInt(), 7);
        EXPECT_EQ(bill(bills[i], "dxze").toString(), "壹仟零伍拾元整");
        // The room takes the bill's period end, 2024-07-05, as its paid-up date, and its balance
        // falls from 50 to 0.
        EXPECT_EQ(room(i, "zjyxq").toString(), "2024-07-05");
        EXPECT_DOUBLE_EQ(room(i, "yskye").toDouble(), 0);
        // Unlike a single collection: the utilities date and the payday stay.
        EXPECT_EQ(room(i, "zjyxq_sd").toString(), "2024-06-05");
    }
    EXPECT_EQ(fx.db().scalar("select count(*) from client_into where jfdate<>5").toInt(), 0);
    // The unticked bill and its room are untouched.
    EXPECT_FALSE(bill(bills[1], "isover").toBool());
    EXPECT_EQ(room(1, "zjyxq").toString(), "2024-06-05");
    EXPECT_DOUBLE_EQ(room(1, "yskye").toDouble(), 50);
    // The two collected bills produce one log entry for the whole batch.
    EXPECT_EQ(fx.db()
                  .scalar("select count(*) from log1 where gn='批量收费' and dz='收费' and "
                          "czr='张会计'")
                  .toInt(),
              1);
}

// A single collection of 1000 closes bill 0 after it was ticked. collectMarked then puts it in
// skipped and still reports success.
TEST_F(BatchCollection, ABillCollectedMeanwhileIsSkippedAndItsRoomKeepsWhatThatCollectionWrote) {
    ASSERT_TRUE(setMarked(fx.db(), bills[0], true));
    ASSERT_TRUE(setMarked(fx.db(), bills[1], true));
    // Another desk takes 1000 of the 1050 due: the room owes 50.
    ASSERT_TRUE(collection::collect(fx.db(), cashier, clock, Settings{}, bills[0],
                                    {Money::fromYuan(1000), QDate(2024, 6, 7), {}, {}}));

    const Collected done = run();

    ASSERT_TRUE(done.outcome);
    EXPECT_EQ(done.collected, std::vector<qint64>{bills[1]});
    EXPECT_EQ(done.skipped, std::vector<qint64>{bills[0]});
    // The earlier collection's 1000, its date of 2024-06-07 and the room's balance of 50 all
    // survive, so the batch wrote nothing for this bill.
    EXPECT_DOUBLE_EQ(bill(bills[0], "ssje").toDouble(), 1000);
    EXPECT_EQ(bill(bills[0], "cldate").toString(), "2024-06-07");
    EXPECT_DOUBLE_EQ(room(0, "yskye").toDouble(), 50);
    EXPECT_EQ(room(0, "zjyxq").toString(), "2024-07-05");
}

TEST_F(BatchCollection, ATickedBillNoLongerValidIsSkipped) {
    // Setting istrue to 0 on a ticked bill sends it to skipped, and neither the bill nor its room
    // changes.
    fx.db().exec("update cb set isqdtf=1,istrue=0 where id=?", {bills[2]});

    const Collected done = run();

    EXPECT_EQ(done.skipped, std::vector<qint64>{bills[2]});
    EXPECT_FALSE(bill(bills[2], "isover").toBool());
    EXPECT_EQ(room(2, "zjyxq").toString(), "2024-06-05");
    EXPECT_DOUBLE_EQ(room(2, "yskye").toDouble(), 50);
}

TEST_F(BatchCollection, ARoomWithTwoTickedBillsEndsPaidUpToTheLaterOne) {
    // The July bill was made first (lower id) and is listed first by month.
    fx.db().exec("update cb set zjyxq='2024-08-05',thismonth='202407' where id=?", {bills[0]});
    // Adds a June bill for the same room with a higher id. With both bills ticked, the room has to
    // end at 2024-08-05, the later of the two period ends.
    const qint64 june =
        unpaidBill(rooms[0], 0, "A栋#1", "A栋", "张三", QDate(2024, 7, 5), "202406");
    ASSERT_TRUE(markOnly(fx.db(), {bills[0], june}));

    ASSERT_TRUE(run().outcome);

    EXPECT_EQ(room(0, "zjyxq").toString(), "2024-08-05");
}

// With zjyxq null the bill still closes and the room's balance clears, but the room's paid-up date
// stays at 2024-06-05.
TEST_F(BatchCollection, ABillWithoutAPeriodEndLeavesTheRoomsPaidUpDate) {
    fx.db().exec("update cb set zjyxq=null where id=?", {bills[0]});
    ASSERT_TRUE(setMarked(fx.db(), bills[0], true));

    ASSERT_TRUE(run().outcome);

    EXPECT_TRUE(bill(bills[0], "isover").toBool());
    EXPECT_EQ(room(0, "zjyxq").toString(), "2024-06-05");
    EXPECT_DOUBLE_EQ(room(0, "yskye").toDouble(), 0);
}

TEST_F(BatchCollection, WithoutTheDataRightNothingIsWritten) {
    ASSERT_TRUE(setMarked(fx.db(), bills[0], true));
    // Table digests taken before the refused run; equal digests afterwards show nothing was
    // written.
    const auto before = tableDigests(fx.db());
    // This clerk has a name but no expand17 right.
    Session clerk;
    clerk.operatorName = QStringLiteral("小王");

    const Collected done = run(clerk);

    EXPECT_FALSE(done.outcome);
    EXPECT_EQ(done.outcome.message, guards::kNoDataRight);
    EXPECT_TRUE(tableDigests(fx.db()) == before);
}

TEST_F(BatchCollection, CollectingIsAllOrNothing) {
    // One read plus a bill write and a room write for each of three bills gives the lower bound of
    // 7.
    ASSERT_TRUE(markOnly(fx.db(), {bills[0], bills[1], bills[2]}));
    // The read, then the bill and its room for each of the three.
    EXPECT_GE(expectAtomic(fx.db(), [&] { return run().outcome.ok; }), 7);
}

TEST_F(BatchCollection, FiltersSelectByBuildingRoomAndBankAccount) {
    const QString noMatch = QStringLiteral("%");
    // Filter is written as {building, room, bank}. A building of "B" with Bank::WithAccount finds
    // nothing, because the only B栋 tenant pays cash.
    const struct {
        const char* name;
        Filter filter;
        std::set<qint64> expected;
    } cases[] = {
        {"everything", {}, {bills[0], bills[1], bills[2]}},
        {"bank account", {{}, {}, Bank::WithAccount}, {bills[0]}},
        {"cash tenants", {{}, {}, Bank::WithoutAccount}, {bills[1], bills[2]}},
        {"building", {QStringLiteral("A栋"), {}, Bank::Any}, {bills[0], bills[1]}},
        {"room and cash", {{}, QStringLiteral("#2"), Bank::WithoutAccount}, {bills[1]}},
        {"building and bank", {QStringLiteral("B"), {}, Bank::WithAccount}, {}},
        {"a typed % is literal", {{}, noMatch, Bank::Any}, {}},
    };
    // Each case checks both what listQuery lists and what markFiltered ticks. clearAll runs first,
    // so one case's ticks do not carry into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(listQuery(c.filter)), c.expected);
        ASSERT_TRUE(clearAll(fx.db()));
        ASSERT_TRUE(markFiltered(fx.db(), c.filter, true));
        EXPECT_EQ(marked(), c.expected);
    }
}

TEST_F(BatchCollection, TicksTouchOnlyUnpaidBillsAndOpeningClearsThemAll) {
    // A paid bill that already carries a tick.
    const qint64 paid = fx.addBill(rooms[0], {{"fw_code", "A栋#1"}, {"isqdtf", true}});
    // Ticking everything leaves the paid bill's existing tick in place, so four ids are marked.
    ASSERT_TRUE(markFiltered(fx.db(), {}, true));
    EXPECT_EQ(marked(), (std::set<qint64>{bills[0], bills[1], bills[2], paid}));

    // Unticking A栋 clears bills 0 and 1 only; the paid bill keeps its tick.
    ASSERT_TRUE(markFiltered(fx.db(), {QStringLiteral("A栋"), {}, Bank::Any}, false));
    EXPECT_EQ(marked(), (std::set<qint64>{bills[2], paid}));

    ASSERT_TRUE(clearAll(fx.db()));
    EXPECT_TRUE(marked().empty());

    // A paid bill cannot be ticked, by the grid or by id.
    ASSERT_TRUE(setMarked(fx.db(), paid, true));
    ASSERT_TRUE(markOnly(fx.db(), {paid, bills[1], 999}));
    EXPECT_EQ(marked(), std::set<qint64>{bills[1]});
}

TEST_F(BatchCollection, TheBuildingStripListsOneBuildingOrAll) {
    // An empty building name lists every bill, the same set that allQuery gives.
    EXPECT_EQ(listed(buildingQuery(QStringLiteral("B栋"))), std::set<qint64>{bills[2]});
    EXPECT_EQ(listed(buildingQuery({})), (std::set<qint64>{bills[0], bills[1], bills[2]}));
    EXPECT_EQ(listed(allQuery()), (std::set<qint64>{bills[0], bills[1], bills[2]}));
}

} // namespace
