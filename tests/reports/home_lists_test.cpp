/*
 * Checks the home page's counters, lists and charts against a small fixed dataset. Each test
 * builds a home query, runs it on the fixture's database and compares the rows or a single column.
 * SetUp seeds four rooms, their tenancies and two check-outs, each dated relative to kToday, so
 * every expected count rests on those dates. The rent reminder tests rebuild the wcb table with
 * buildRentReminder and read it back through rentReminder, split by its flag. The chart tests call
 * occupancyByMonth and arrearsByAge directly. incomeExpenseByMonth runs against the journal
 * fixture and is checked against the journal built from it.
 */
#include "fault_injection.h"
#include "home_charts.h"
#include "home_lists.h"
#include "housekeeping.h"
#include "journal.h"
#include "journal_fixture.h"
#include "settings.h"
#include "temp_data.h"

#include <gtest/gtest.h>

namespace {

// Every expected day count below is measured from this date, so moving it shifts the arrears, due,
// contract and occupancy results together.
const QDate kToday(2026, 3, 10);

// Four rooms on 2026-03-10: A101 paid up to yesterday, A102 paid up to today
// with its receivable date passed, A103 receivable today and paid up to next
// week, A104 vacant.
struct HomeListsTest : ::testing::Test {
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
    // Left at its defaults. A102's enddate of 2026-05-09 is exactly 60 days after kToday (21 days
    // to the end of March, plus 30, plus 9), so it sits on the edge of the lead.
    Settings settings; // contract lead 60 days

    void SetUp() override {
        db->exec("insert into baseinfo(id,flag,code,name) values(50,3,'单间','单间')");
        // zjyxq is the paid-up date used by the arrears tests, zjyxq_sd the utilities' paid-up
        // date, zjyxq_ys the receivable date and expand5 the rent. expand10 is 0 only for A104,
        // the one room the vacant list returns.
        db->exec("insert into baseinfo(id,flag,code,expand30,expand7,bm_id,expand8,expand10,"
                 "zjyxq,zjyxq_sd,zjyxq_ys,expand5) values"
                 "(1,4,'A101','东区','A栋',1,50,1,'2026-03-09','2026-03-09','2026-03-04',1000),"
                 "(2,4,'A102','东区','A栋',2,50,1,'2026-03-10','2026-03-10','2026-03-05',1200),"
                 "(3,4,'A103','东区','A栋',3,50,1,'2026-03-17','2026-03-17','2026-03-10',1500),"
                 "(4,4,'A104','东区','A栋',4,50,0,null,null,null,900)");
        // A103's enddate of 2026-03-03 lies before its startdate, giving the contract that ended
        // last week (cy of -7). A104's tenancy has istrue 0. rs, ls, df and mq are the check-in
        // readings the rent reminder falls back on when a room has no bill.
        db->exec(
            "insert into client_into(id,fw_id,fw_code,glc,zkhname,lxdh,jzlx,jfdate,"
            "startdate,enddate,istrue,rs,ls,df,mq) values"
            "(11,1,'A101','东区','王五','137','月交租',9,'2025-05-10','2026-05-10',1,1,2,3,4),"
            "(12,2,'A102','东区','张三','138','月交租',10,'2025-03-10','2026-05-09',1,"
            "100,200,300,400),"
            "(13,3,'A103','东区','李四','139','季度交租',0,'2026-03-10','2026-03-03',1,"
            "10,20,30,40),"
            "(14,4,'A104','东区','赵六','136','月交租',1,'2025-01-01','2025-12-31',0,0,0,0,0)");
        // Two check-outs of A104, one on each side of 2026-03-01, so the checkout tests can probe
        // both ends of a range.
        db->exec("insert into tf(id,fw_id,fw_code,lxr,tfdate,tfje) values"
                 "(21,4,'A104','赵六','2026-03-01',500),(22,4,'A104','赵六','2026-02-28',9)");
    }

    // Runs a home::Query's SQL with its bound values on the fixture database.
    std::vector<Row> rows(const home::Query& q) { return db->select(q.sql, q.values); }
    QStringList column(const home::Query& q, const QString& field) {
        QStringList out;
        for (const Row& r : rows(q))
            out << r.text(field);
        return out;
    }
    // Inserts a cb row whose ls, df and mq are rs+1, rs+2 and rs+3, and whose upls, upydl and
    // upmqyl are uprs+1..uprs+3. A value read back then shows by its offset which column it came
    // from: for example, rs 150 gives mq 153.
    void bill(int id, const QString& room, const QString& tenant, const QString& month, double rs,
              double uprs, bool valid = true) {
        db->insert("cb", {{"id", id},
                          {"fw_code", room},
                          {"lxr", tenant},
                          {"thismonth", month},
                          {"istrue", valid},
                          {"rs", rs},
                          {"ls", rs + 1},
                          {"df", rs + 2},
                          {"mq", rs + 3},
                          {"uprs", uprs},
                          {"upls", uprs + 1},
                          {"upydl", uprs + 2},
                          {"upmqyl", uprs + 3}});
    }
};

TEST_F(HomeListsTest, CountersAndArrearsAgree) {
    const HomeCounters c = computeHomeCounters(*db, settings, kToday);
    EXPECT_EQ(c.arrears, 1);         // A101, paid up to yesterday; A102 (today) is not
    EXPECT_EQ(c.contractsEnding, 2); // A102 ends in 60 days, A103 ended last week
    EXPECT_EQ(c.rentDue, 2);         // A102 and A103
    EXPECT_EQ(c.vacant, 1);

    // The arrears list has to name the same single room the counter counted, with ts 1 for one day
    // past zjyxq and the tenant's contact taken from client_into.
    const auto arrears = rows(home::arrears(db->dialect(), kToday));
    ASSERT_EQ(arrears.size(), 1u);
    EXPECT_EQ(arrears[0].text("fw_code"), "A101");
    EXPECT_EQ(arrears[0].integer("ts"), 1);
    EXPECT_EQ(arrears[0].text("zkhname"), "王五");
    EXPECT_EQ(arrears[0].text("lxdh"), "137");
    EXPECT_EQ(arrears[0].text("glc"), "东区");
}

TEST_F(HomeListsTest, ArrearsNamesTheCurrentTenantOnce) {
    // An ended tenancy and a second current one: the room shows once, with the newest.
    db->exec("insert into client_into(id,fw_id,fw_code,zkhname,istrue) values"
             "(15,1,'A101','旧客',0),(16,1,'A101','新客',1)");
    // A101 now has three client_into rows, two of them with istrue 1. One row is still expected,
    // carrying the name from the row with the higher id.
    const auto arrears = rows(home::arrears(db->dialect(), kToday));
    ASSERT_EQ(arrears.size(), 1u);
    EXPECT_EQ(arrears[0].text("zkhname"), "新客");
}

TEST_F(HomeListsTest, ContractsEndingWithinTheLeadSoonestFirst) {
    // cy counts days from kToday to enddate: 2026-03-03 gives -7 and 2026-05-09 gives 60. The
    // ascending order puts the contract that has already ended first.
    const auto list = rows(home::contractsEnding(db->dialect(), kToday, settings.cs.mq));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text("fw_code"), "A103");
    EXPECT_EQ(list[0].integer("cy"), -7);
    EXPECT_EQ(list[1].text("fw_code"), "A102");
    EXPECT_EQ(list[1].integer("cy"), 60);
    // A lead of 59 days drops the contract ending in 60.
    EXPECT_EQ(rows(home::contractsEnding(db->dialect(), kToday, 59)).size(), 1u);
}

TEST_F(HomeListsTest, VacantRoomsAndTheMonthsMovesWithinTheRange) {
    // fwlx_code is the code of the baseinfo row with id 50, which each room references through
    // expand8.
    const auto vacant = rows(home::vacantRooms());
    ASSERT_EQ(vacant.size(), 1u);
    EXPECT_EQ(vacant[0].text("code"), "A104");
    EXPECT_EQ(vacant[0].text("fwlx_code"), "单间");

    // Both ends of the range are included; ended tenancies are not check-ins.
    EXPECT_EQ(column(home::checkins(QDate(2026, 3, 1), kToday), "fw_code"), QStringList{"A103"});
    // A103 starts on kToday itself, so a range ending the day before finds no check-in. The other
    // tenancies began in 2025 or have istrue 0.
    EXPECT_TRUE(column(home::checkins(QDate(2026, 3, 1), QDate(2026, 3, 9)), "fw_code").isEmpty());
    // Only check-out 21, dated 2026-03-01, falls inside the range. Number 22, dated 02-28, lies
    // one day before it.
    EXPECT_EQ(column(home::checkouts(QDate(2026, 3, 1), kToday), "tfje"), QStringList{"500"});
    // Both check-outs fall inside the range. 22 comes first, matching its earlier tfdate.
    EXPECT_EQ(column(home::checkouts(QDate(2026, 2, 28), QDate(2026, 3, 1)), "id"),
              (QStringList{"22", "21"}));
}

TEST_F(HomeListsTest, RentReminderMovesARoomOnceItsBillOfTheMonthExists) {
    // The count of rooms written matches the rentDue counter from the first test.
    EXPECT_EQ(home::buildRentReminder(*db, settings, kToday), 2);
    // Paid by the month's last day first, then by display order.
    EXPECT_EQ(column(home::rentReminder(false), "fw_code"), (QStringList{"A103", "A102"}));
    // The read list stays empty because no room has a valid cb row for 202603 yet.
    EXPECT_TRUE(rows(home::rentReminder(true)).empty());
    auto unread = rows(home::rentReminder(false));
    // ts holds the reminder's month as yyyyMM.
    EXPECT_EQ(unread[1].text("ts"), "202603");
    EXPECT_EQ(unread[1].value("rs").toDouble(), 100); // no bill yet: the check-in readings
    EXPECT_EQ(unread[1].value("rsyl").toDouble(), 100);
    EXPECT_EQ(unread[1].value("fwzj").toDouble(), 1200);
    EXPECT_EQ(unread[1].text("jzlx"), "138"); // the column carries the tenant's telephone

    // Last month's bill: its present readings stand as both.
    bill(31, "A102", "张三", "202602", 150, 120);
    // This month's bill of someone else in A103 says nothing about 李四.
    bill(32, "A103", "赵六", "202603", 70, 60);
    // This bill is A103's own tenant's bill for the month, but its istrue is false, so A103 has to
    // stay unread. The test then expects A103's rs to be this bill's uprs of 10.
    bill(33, "A103", "李四", "202603", 80, 10, false);
    home::buildRentReminder(*db, settings, kToday);
    EXPECT_TRUE(rows(home::rentReminder(true)).empty());
    unread = rows(home::rentReminder(false));
    EXPECT_EQ(unread[0].value("rs").toDouble(), 10);
    // A102 now shows last month's bill: rs 150 as both rs and rsyl, and mqyl 153, which is that
    // bill's mq (rs+3).
    EXPECT_EQ(unread[1].value("rs").toDouble(), 150);
    EXPECT_EQ(unread[1].value("rsyl").toDouble(), 150);
    EXPECT_EQ(unread[1].value("mqyl").toDouble(), 153);

    // A valid bill of 202603 moves A102 to the read list. rs becomes 180 and rsyl the bill's uprs
    // of 150; df is 182 (rs+2) and ydl is 152 (upydl = uprs+2).
    bill(34, "A102", "张三", "202603", 180, 150);
    home::buildRentReminder(*db, settings, kToday);
    EXPECT_EQ(column(home::rentReminder(false), "fw_code"), QStringList{"A103"});
    const auto read = rows(home::rentReminder(true));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].text("fw_code"), "A102");
    EXPECT_EQ(read[0].value("rs").toDouble(), 180);
    EXPECT_EQ(read[0].value("rsyl").toDouble(), 150);
    EXPECT_EQ(read[0].value("df").toDouble(), 182);
    EXPECT_EQ(read[0].value("ydl").toDouble(), 152);

    // Rebuilding gives the same content.
    const auto before = tableDigests(*db).value("wcb");
    home::buildRentReminder(*db, settings, kToday);
    EXPECT_EQ(tableDigests(*db).value("wcb"), before);
}

// With utilities collected every month the month shown follows the utilities'
// paid-up day: settled up to 31 January shows February for either payday.
TEST_F(HomeListsTest, RentReminderMonthUnderMonthlyUtilities) {
    // Puts A102's and A103's utilities paid-up date at the end of January, one month behind today.
    db->exec("update baseinfo set zjyxq_sd='2026-01-31' where id in (2,3)");
    const struct {
        bool qxcb;
        const char* a103; // payday 0
        const char* a102; // payday 10
    } cases[] = {{true, "202602", "202602"}, {false, "202603", "202603"}};
    for (const auto& c : cases) {
        settings.login.qxcb = c.qxcb;
        home::buildRentReminder(*db, settings, kToday);
        // Streaming c.qxcb labels which case failed.
        EXPECT_EQ(column(home::rentReminder(false), "ts"), (QStringList{c.a103, c.a102})) << c.qxcb;
    }
    // Once the utilities are settled to 02-28, the following month is 202603 even with qxcb on.
    db->exec("update baseinfo set zjyxq_sd='2026-02-28' where id in (2,3)");
    settings.login.qxcb = true;
    home::buildRentReminder(*db, settings, kToday);
    EXPECT_EQ(column(home::rentReminder(false), "ts"), (QStringList{"202603", "202603"}));
}

TEST_F(HomeListsTest, RentReminderRebuildIsAllOrNothing) {
    // A leftover wcb row, so a complete rebuild must replace it.
    db->exec("insert into wcb(fw_code) values('stale')");
    bill(34, "A102", "张三", "202603", 180, 150);
    // Success is judged by the rebuild returning 2, with the stale row and A102's bill of this
    // month already in place.
    EXPECT_GE(
        expectAtomic(*db, [&] { return home::buildRentReminder(*db, settings, kToday) == 2; }), 4);
}

TEST_F(HomeListsTest, OccupancyFollowsCheckInsAndCheckOuts) {
    // A104's tenancy ran 2025-01-01 .. check-out 2025-12-15; A102's started 2025-03-10.
    db->exec("update client_into set tfdate='2025-12-15' where id=14");
    const auto months = home::occupancyByMonth(*db, kToday);
    // Twelve months ending with kToday's month, oldest first: 2025-04 to 2026-03.
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months.front().month, "2025-04");
    EXPECT_EQ(months.back().month, "2026-03");
    auto at = [&](const char* m) {
        for (const auto& o : months)
            if (o.month == QLatin1String(m))
                return o.occupied;
        return -1;
    };
    EXPECT_EQ(at("2025-04"), 2); // A104, A102
    EXPECT_EQ(at("2025-05"), 3); // + A101 from 05-10
    EXPECT_EQ(at("2025-11"), 3);
    EXPECT_EQ(at("2025-12"), 2); // A104 left on the 15th
    EXPECT_EQ(at("2026-03"), 3); // + A103 today
    EXPECT_EQ(months.back().rooms, 4);
    // Three of the four rooms are occupied in March, giving 75 percent.
    EXPECT_DOUBLE_EQ(months.back().percent(), 75.0);
}

TEST_F(HomeListsTest, ArrearsByAge) {
    db->exec("update baseinfo set expand10=1, zjyxq='2025-03-09' where id=4"); // 366 days
    db->exec("update baseinfo set zjyxq='2026-02-08' where id=2");             // 30 days
    db->exec("update baseinfo set zjyxq='2026-02-07' where id=3");             // 31 days
    const auto ages = home::arrearsByAge(*db, kToday);
    ASSERT_EQ(ages.size(), 5u);
    // After the updates, A101 is 1 day behind and A102 30 days, so both land in the first bucket.
    // A103, at 31 days, lands in the second, and A104, at 366 days, in the last. This shows where
    // the first bucket ends.
    const int expected[] = {2, 1, 0, 0, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ages[size_t(i)].rooms, expected[i]) << ages[size_t(i)].label.toStdString();
    // The first bucket's rent adds up the rooms' expand5: 1000 + 1200.
    EXPECT_DOUBLE_EQ(ages[0].rent, 2200);
}

// The chart's months add up to the journal of the same twelve months.
TEST(HomeCharts, IncomeAndExpensePerMonthFromTheJournal) {
    const JournalFixture fixture;
    auto db = fixture.open();
    // Twelve months ending with the month of 2024-12-31, starting at 2024-01.
    const auto months = home::incomeExpenseByMonth(*db, QDate(2024, 12, 31));
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months.front().month, "2024-01");
    double income = 0, expense = 0;
    int withIncome = 0;
    for (const auto& m : months) {
        income += m.income;
        expense += m.expense;
        withIncome += m.income > 0;
    }
    // Builds the journal for the same year into dzday, so the chart's sums can be compared with it
    // to within half a cent.
    ASSERT_TRUE(journal::build(*db, {QDate(2024, 1, 1), QDate(2024, 12, 31)}).ok);
    EXPECT_NEAR(income, db->scalar("select sum(srxm) from dzday").toDouble(), 0.005);
    EXPECT_NEAR(expense, db->scalar("select sum(zcxm) from dzday").toDouble(), 0.005);
    EXPECT_GT(expense, 0);
    // The fixture's check-ins fall in January, February and March, so at least three months carry
    // income.
    EXPECT_GE(withIncome, 3);
    // dzday's thismonth holds yyyyMMdd, so the prefix 202401 selects January.
    const double january =
        db->scalar("select sum(srxm) from dzday where thismonth like '202401%'").toDouble();
    EXPECT_NEAR(months.front().income, january, 0.005);
}

} // namespace
