#include "daily_stats.h"
#include "fault_injection.h"
#include "temp_data.h"

#include <gtest/gtest.h>

namespace {

struct DailyStatsTest : ::testing::Test {
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
    int nextId = 1;

    // A room: rented or not, its monthly rent, paid up to, balance.
    void room(const QString& code, bool rented, double rent, const QString& paidUpTo,
              double balance = 0) {
        db->insert("baseinfo", {{"id", nextId++},
                                {"flag", 4},
                                {"code", code},
                                {"expand10", rented},
                                {"expand5", rent},
                                {"zjyxq", paidUpTo},
                                {"yskye", balance}});
    }
    void tenancy(const QVariant& room, const QString& paidAtCheckinUpTo) {
        db->insert("client_into", {{"id", nextId++},
                                   {"fw_code", room},
                                   {"istrue", true},
                                   {"zjyxq_zx", paidAtCheckinUpTo}});
    }
    int rows() { return db->scalar("select count(*) from ws_zs").toInt(); }
};

// Rent base 10000; 2000 falls due this month; 1000 is overdue from before.
TEST_F(DailyStatsTest, CollectionRateFromRentBaseDueAndOverdue) {
    room("A101", true, 2000, "2026-06-20", 120.5); // due this month
    room("A102", true, 1000, "2026-04-30", 30);    // overdue since April: 2 months
    room("A103", true, 7000, "2026-07-31");        // paid ahead
    room("A104", false, 900, "2026-01-31", 55);    // vacant: not counted
    const auto f = daily_stats::record(*db, QDate(2026, 6, 10));
    ASSERT_TRUE(f);
    EXPECT_DOUBLE_EQ(f->rentBase, 10000);
    EXPECT_DOUBLE_EQ(f->dueThisMonth, 2000);
    EXPECT_DOUBLE_EQ(f->overdueMonthly, 1000);
    EXPECT_DOUBLE_EQ(f->overdueRent, 2000);
    EXPECT_DOUBLE_EQ(f->collectionRate(), 70.0);
    const auto row = db->selectOne("select * from ws_zs");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("tjrq"), "2026-06-10");
    EXPECT_DOUBLE_EQ(row->value("hj_zj").toDouble(), 10000);
    EXPECT_DOUBLE_EQ(row->value("wsf").toDouble(), 2000);
    EXPECT_DOUBLE_EQ(row->value("yskye").toDouble(), 2150.5); // balances 150.50 + overdue 2000
    EXPECT_DOUBLE_EQ(row->value("wcl").toDouble(), 70.0);
}

// Paid until 2026-03-15 on 2026-06-10: March, April and May boundaries crossed.
TEST_F(DailyStatsTest, OverdueRentCountsMonthBoundaries) {
    room("B1", true, 1500, "2026-03-15");
    const auto f = daily_stats::compute(*db, QDate(2026, 6, 10));
    EXPECT_DOUBLE_EQ(f.overdueMonthly, 1500);
    EXPECT_DOUBLE_EQ(f.overdueRent, 3 * 1500);
    EXPECT_DOUBLE_EQ(f.collectionRate(), 0.0);
    // Paid up to earlier today's month is due, not overdue; yesterday within the month too.
    room("B2", true, 800, "2026-06-09");
    const auto g = daily_stats::compute(*db, QDate(2026, 6, 10));
    EXPECT_DOUBLE_EQ(g.dueThisMonth, 800);
    EXPECT_DOUBLE_EQ(g.overdueMonthly, 1500);
}

TEST_F(DailyStatsTest, SecondRunOfADayReplacesItsRow) {
    room("A101", true, 1000, "2026-06-20");
    ASSERT_TRUE(daily_stats::record(*db, QDate(2026, 6, 9)));
    ASSERT_TRUE(daily_stats::record(*db, QDate(2026, 6, 10)));
    room("A102", true, 3000, "2026-08-31");
    ASSERT_TRUE(daily_stats::record(*db, QDate(2026, 6, 10)));
    EXPECT_EQ(rows(), 2);
    EXPECT_DOUBLE_EQ(db->scalar("select hj_zj from ws_zs where tjrq='2026-06-10'").toDouble(),
                     4000);
    EXPECT_DOUBLE_EQ(db->scalar("select wcl from ws_zs where tjrq='2026-06-10'").toDouble(), 75);
    EXPECT_DOUBLE_EQ(db->scalar("select hj_zj from ws_zs where tjrq='2026-06-09'").toDouble(),
                     1000);
}

TEST_F(DailyStatsTest, NothingRecordedWithoutARentBase) {
    EXPECT_FALSE(daily_stats::record(*db, QDate(2026, 6, 10))); // no room at all
    room("A101", false, 1000, "2026-06-20");                    // vacant only
    EXPECT_FALSE(daily_stats::record(*db, QDate(2026, 6, 10)));
    room("A102", true, 1000, "2026-09-30");
    tenancy("A102", "2026-09-30"); // prepaid at check-in beyond this month
    EXPECT_FALSE(daily_stats::record(*db, QDate(2026, 6, 10)));
    EXPECT_EQ(rows(), 0);
    // A day already recorded keeps its row when there is nothing to record now.
    db->exec("insert into ws_zs(tjrq,hj_zj) values('2026-06-10',500)");
    EXPECT_FALSE(daily_stats::record(*db, QDate(2026, 6, 10)));
    EXPECT_EQ(rows(), 1);
}

// A tenancy row without a room code must not hide every room from the rent base.
TEST_F(DailyStatsTest, TenancyWithoutRoomCodeLeavesTheRentBase) {
    room("A101", true, 1000, "2026-06-20");
    tenancy(QVariant(), "2026-12-31");
    const auto f = daily_stats::record(*db, QDate(2026, 6, 10));
    ASSERT_TRUE(f);
    EXPECT_DOUBLE_EQ(f->rentBase, 1000);
}

TEST_F(DailyStatsTest, RateKeepsTwoDecimals) {
    room("A101", true, 3000, "2026-06-20");
    room("A102", true, 0.01, "2026-07-20");
    const auto f = daily_stats::compute(*db, QDate(2026, 6, 10));
    EXPECT_DOUBLE_EQ(f.collectionRate(), 0.0); // 1 - 3000/3000.01 = 0.00033 %
    room("A103", true, 6000, "2026-07-20");
    EXPECT_DOUBLE_EQ(daily_stats::compute(*db, QDate(2026, 6, 10)).collectionRate(), 66.67);
}

TEST_F(DailyStatsTest, WriteIsAllOrNothing) {
    room("A101", true, 1000, "2026-06-20");
    db->exec("insert into ws_zs(tjrq,hj_zj) values('2026-06-10',500)");
    EXPECT_GE(
        expectAtomic(*db, [&] { return daily_stats::record(*db, QDate(2026, 6, 10)).has_value(); }),
        2);
    EXPECT_EQ(rows(), 1);
}

} // namespace
