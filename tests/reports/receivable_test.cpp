// The receivable and received table: the month marking, the days paid late,
// the analysis over a small set of rooms and its colours, and the table of a
// year of activity made through the command line as CSV, compared byte for
// byte with tests/reports/golden/receivable.csv. After a deliberate change,
// write it again with
//   LQS_UPDATE_GOLDEN=1 ctest --test-dir build -R receivable_tests
// and review the difference before committing it.

#include "fault_injection.h"
#include "journal_fixture.h"
#include "receivable.h"
#include "receivable_marks.h"
#include "row.h"
#include "temp_data.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using namespace receivable;

QString marks(const MonthStrip& s) {
    QString out;
    for (const int m : s.mark)
        out += QString::number(m);
    return out;
}

Money yuan(double y) {
    return Money::fromYuan(y);
}

TEST(ReceivableMarks, PaidPeriodsMarkTheMonthsOfTheAnalysedYear) {
    // The year analysed is 2026 and July is the current month.
    struct Case {
        const char* what;
        const char* preset; // marks before the period
        PaidPeriod period;
        const char* marks;
        double julyAmount;
        double yearTotal;
    };
    const Case cases[] = {
        {"billing day: the paid-until month is not paid",
         "000000000000",
         {"202603", "202605", 10, yuan(900), ByBill},
         "001100000000",
         900,
         0},
        {"no billing day: the paid-until month is paid",
         "000000000000",
         {"202603", "202605", 0, yuan(900), ByBill},
         "001110000000",
         900,
         0},
        {"ending before July leaves its amount on July",
         "000000000000",
         {"202604", "202605", 0, yuan(750), ByBill},
         "000110000000",
         750,
         0},
        {"running into next year marks to December, nothing on July",
         "000000000000",
         {"202609", "202702", 5, yuan(800), ByBill},
         "000000001111",
         0,
         0},
        {"from last year into this one starts in January",
         "000000000000",
         {"202511", "202602", 0, yuan(600), ByBill},
         "110000000000",
         600,
         0},
        {"across the whole year overwrites every mark and adds to the total",
         "220000000003",
         {"202512", "202701", 0, yuan(1200), ByBill},
         "111111111111",
         0,
         1200},
        {"wholly next year marks nothing",
         "000000000000",
         {"202702", "202705", 0, yuan(500), ByBill},
         "000000000000",
         0,
         0},
        {"wholly last year marks nothing",
         "000000000000",
         {"202502", "202505", 0, yuan(500), ByBill},
         "000000000000",
         0,
         0},
        {"an end before the start marks nothing",
         "000000000000",
         {"202605", "202603", 0, yuan(500), ByBill},
         "000000000000",
         0,
         0},
        {"a period without an end marks nothing",
         "000000000000",
         {"202603", "", 0, yuan(500), ByBill},
         "000000000000",
         0,
         0},
        {"marked months keep their mark; a check-in marks the rest",
         "001000000000",
         {"202602", "202605", 5, yuan(1500), ByCheckin},
         "021200000000",
         1500,
         0},
        {"billing day in January of next year: December is the last paid",
         "000000000000",
         {"202610", "202701", 15, yuan(400), ByBill},
         "000000000111",
         0,
         0},
    };
    for (const Case& c : cases) {
        MonthStrip strip;
        for (int i = 0; i < 12; ++i)
            strip.mark[static_cast<std::size_t>(i)] = c.preset[i] - '0';
        markPaidPeriod(strip, c.period, 2026, 7);
        EXPECT_EQ(marks(strip), QString::fromLatin1(c.marks)) << c.what;
        EXPECT_EQ(strip.amount[6], yuan(c.julyAmount)) << c.what;
        EXPECT_EQ(strip.total, yuan(c.yearTotal)) << c.what;
    }
}

TEST(ReceivableMarks, ThePaidUntilDateCoversTheUnmarkedMonthsUpToItsMonth) {
    const struct {
        const char* paidUntil;
        const char* marks;
    } cases[] = {{"202609", "313333333000"},
                 {"202512", "010000000000"},
                 {"202701", "313333333333"},
                 {"", "010000000000"}};
    for (const auto& c : cases) {
        MonthStrip strip;
        strip.mark[1] = ByBill;
        markPaidUntil(strip, QString::fromLatin1(c.paidUntil), 2026);
        EXPECT_EQ(marks(strip), QString::fromLatin1(c.marks)) << c.paidUntil;
    }
}

TEST(ReceivableMarks, TheLateDaysTotalStartsAgainBelowMinusOneHundred) {
    const struct {
        std::vector<int> days;
        int total;
    } cases[] = {{{0, -60, -50, 5}, 5}, // 0, -60, -110 -> 0, then +5
                 {{3, 4}, 7},
                 {{-100}, -100},
                 {{-101, -20}, -20},
                 {{}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(lateDays(c.days), c.total) << c.days.size();
}

// Five rooms on 2026-07-20: A#101 paid by bills up to 2026-06-10 (payday 10),
// A#102 paid until 2026-09-30 without bills and its contract ending next
// month, B#201 let again this month after a check-out in June, B#202 vacated
// this month with rent due and a reservation deposit, C#301 never let.
class ReceivableAnalysis : public ::testing::Test {
protected:
    void SetUp() override {
        db = data.openDb();
        db->exec("insert into baseinfo(id,flag,code,expand30,bm_id,expand5,expand10,zjyxq,tq_ts,"
                 "yskye,expand9) values"
                 "(1,4,'A#101','A栋',1,1000,1,'2026-06-10',5,50,null),"
                 "(2,4,'A#102','A栋',2,800,1,'2026-09-30',80,0,null),"
                 "(3,4,'B#201','B栋',3,1500,1,'2026-08-05',5,0,'2026-06-15'),"
                 "(4,4,'B#202','B栋',4,1200,0,null,0,0,'2026-07-10'),"
                 "(5,4,'C#301','C栋',5,900,0,null,0,0,null),"
                 "(6,29,'B#202',null,null,500,null,null,null,null,'2026-07-01')");
        db->exec("update baseinfo set expand12=500 where id=6");
        db->exec("insert into client_into(id,hth,fw_code,zkhname,lxdh,jfdate,startdate,enddate,"
                 "zjyxq_zx,jzlx,istrue,sbyj,yjfy) values"
                 "(11,'H1','A#101','张三','13800000001',10,'2025-12-10','2027-10-09',"
                 "'2026-01-10','月交租',1,1000,1000),"
                 "(12,'H2','A#102','李四','1390000000',0,'2025-09-01','2026-08-31',"
                 "'2025-10-01','月交租',1,800,800),"
                 "(13,'H3','B#201','王五','13700000003',5,'2026-07-05','2027-07-04',"
                 "'2026-08-05','月交租',1,3000,1500),"
                 "(14,'H0','B#201','赵六','13700000004',5,'2025-06-05','2026-06-15',"
                 "'2025-07-05','月交租',0,1000,1500)");
        db->exec("insert into cb(id,fw_code,hth,isover,thismonth,cb_update,zjyxq,cldate,fwzj,"
                 "jfdate,ssje) values"
                 "(21,'A#101','H1',1,'202601','2026-01-10','2026-02-10','2026-01-10',1000,10,1000),"
                 "(22,'A#101','H1',1,'202602','2026-02-10','2026-03-10','2025-12-12',1000,10,1000),"
                 "(23,'A#101','H1',1,'202603','2026-03-10','2026-05-10','2026-01-19',2000,10,2000),"
                 "(24,'A#101','H1',1,'202605','2026-05-10','2026-06-10','2026-05-15',1000,10,1000),"
                 "(25,'A#101','H1',0,'202606','2026-06-10','2026-07-10',null,1000,10,0)");
        db->exec("insert into tf(id,fw_code,tfdate,thfz,tfje,wyj,yj1) values"
                 "(31,'B#201','2026-06-15',200,700,100,1000),"
                 "(32,'B#201','2025-03-01',50,0,0,0),"
                 "(33,'B#202','2026-07-10',300,800,0,1000)");
        ASSERT_TRUE(analyse(*db, kToday));
    }

    Row room(const QString& code) {
        const journal::Query q = rows(*db, Filter::All, kToday, 60);
        for (const Row& r : db->select(q.sql, q.values))
            if (r.text("fw_code") == code)
                return r;
        ADD_FAILURE() << code.toStdString();
        return {};
    }

    QString monthMarks(const QString& code) {
        const Row r = room(code);
        QString out;
        for (int m = 1; m <= 12; ++m)
            out += QString::number(r.integer(monthField(m)));
        return out;
    }

    QStringList listed(Filter f) {
        const journal::Query q = rows(*db, f, kToday, 60);
        QStringList out;
        for (const Row& r : db->select(q.sql, q.values))
            out << r.text("fw_code");
        return out;
    }

    const QDate kToday{2026, 7, 20};
    TempData data;
    std::unique_ptr<Database> db;
};

TEST_F(ReceivableAnalysis, MarksEveryRoomsMonthsAndThisMonthsRent) {
    // Bills mark January to May, the paid-until date June; July is unpaid
    // with the last bill's amount.
    EXPECT_EQ(monthMarks("A#101"), "111113000000");
    EXPECT_EQ(room("A#101").number("byws"), 1000);
    EXPECT_EQ(room("A#101").integer("cjts"), 5);
    EXPECT_EQ(room("A#101").text("cxdj"), "95分 ★★");
    // Paid until September without bills: mark 3 except the current month.
    EXPECT_EQ(monthMarks("A#102"), "333333033000");
    // Let again this month: July is the check-in's (the months before it the
    // paid-until date's), with the rent, deposit,
    // penalty and idle days of the June check-out.
    const Row relet = room("B#201");
    EXPECT_EQ(monthMarks("B#201"), "333333230000");
    EXPECT_EQ(relet.number("bysf"), 1700);
    EXPECT_EQ(relet.number("yj"), 2000);
    EXPECT_EQ(relet.number("wyj"), 100);
    EXPECT_EQ(relet.text("tfdate"), "2026-06-15");
    EXPECT_EQ(relet.integer("xzts"), 20);
    // Vacated this month with rent due: the rent counts as received, the
    // deposits handed back as this month's deposit; the reservation is held.
    const Row vacated = room("B#202");
    EXPECT_EQ(vacated.number("bysf"), 300);
    EXPECT_EQ(vacated.number("yj"), -1000);
    EXPECT_EQ(vacated.number("dj"), 500);
    EXPECT_EQ(vacated.integer("xzts"), 10);
    EXPECT_TRUE(vacated.text("cxdj").isEmpty());
    // Arrears: one month (June to July) of rent plus the balance.
    EXPECT_EQ(room("A#101").number("dqqf"), 1050);
}

TEST_F(ReceivableAnalysis, CountersAndFiltersAgree) {
    const Counters n = counters(*db, kToday, 60);
    EXPECT_EQ(n.idle, 2);
    EXPECT_EQ(n.receivable, 1);
    EXPECT_EQ(n.arrears, 1);
    EXPECT_EQ(n.expiring, 1);
    EXPECT_EQ(listed(Filter::Idle), QStringList({"B#202", "C#301"}));
    EXPECT_EQ(listed(Filter::Receivable), QStringList({"A#102"}));
    EXPECT_EQ(listed(Filter::Arrears), QStringList({"A#101"}));
    EXPECT_EQ(listed(Filter::Expiring), QStringList({"A#102"}));
    EXPECT_EQ(caption("应收", n.receivable), "应收(1)");
    // A future receivable date is not shown.
    EXPECT_TRUE(room("B#201").text("zjyxq_ys").isEmpty());
    EXPECT_EQ(room("A#102").text("zjyxq_ys"), "2026-07-12");
}

TEST_F(ReceivableAnalysis, AnalysingTwiceGivesTheSameTableAndIsAllOrNothing) {
    // The rows' ids are new each time; everything else is the same.
    const auto content = [this] {
        QStringList out;
        for (const Row& r : db->select("select * from start_month_yw order by fw_code")) {
            QStringList values;
            for (int i = 0; i < r.columnCount(); ++i)
                if (r.columnName(i) != "id")
                    values << r.valueAt(i).toString();
            out << values.join('|');
        }
        return out;
    };
    const QStringList before = content();
    ASSERT_TRUE(analyse(*db, kToday));
    EXPECT_EQ(content(), before);
    // Start from another day's table so the last run changes something.
    ASSERT_TRUE(analyse(*db, QDate(2026, 2, 1)));
    EXPECT_GE(expectAtomic(*db, [&] { return analyse(*db, kToday).ok; }), 12);
}

TEST_F(ReceivableAnalysis, TheIntegrityColumnFollowsTheDaysPaidLate) {
    const struct {
        int late;
        const char* shown;
    } cases[] = {{-5, "105分 ★★★"}, {0, "100分 ★★★"}, {10, "90分 ★★"}, {11, "89分 ★"},
                 {20, "80分 ★"},    {21, "79分"},     {40, "60分"},    {41, "59分 不诚信"}};
    for (const auto& c : cases) {
        db->exec("update start_month_yw set cjts=? where fw_code='A#101'", {c.late});
        EXPECT_EQ(room("A#101").text("cxdj"), QString::fromUtf8(c.shown)) << c.late;
    }
}

TEST_F(ReceivableAnalysis, OccupiedRowsAreColouredByTheirMarksAndDates) {
    const Row a101 = room("A#101");
    // Months after the current one are never coloured.
    EXPECT_EQ(monthTone(a101, 8, kToday), Tone::None);
    EXPECT_EQ(monthTone(a101, 1, kToday), Tone::Blue);
    // June is the paid-until month of a tenant with a billing day: it falls due.
    EXPECT_EQ(monthTone(a101, 6, kToday), Tone::Red);
    // July is not covered and the paid-until date is past.
    EXPECT_EQ(monthTone(a101, 7, kToday), Tone::Red);
    EXPECT_EQ(columnTone(a101, "zjyxq", kToday, 60), Tone::Red);
    const Row a102 = room("A#102");
    EXPECT_EQ(monthTone(a102, 1, kToday), Tone::Silver);
    EXPECT_EQ(monthTone(a102, 7, kToday), Tone::None);
    EXPECT_EQ(columnTone(a102, "zjyxq_ys", kToday, 60), Tone::Yellow);
    EXPECT_EQ(columnTone(a102, "enddate", kToday, 60), Tone::Yellow);
    EXPECT_EQ(columnTone(a102, "enddate", kToday, 30), Tone::None);
    EXPECT_EQ(monthTone(room("B#201"), 7, kToday), Tone::Yellow);
    // A vacant row keeps the grid's colours.
    EXPECT_EQ(monthTone(room("B#202"), 7, kToday), Tone::None);
}

TEST(ReceivableRooms, ATenancyWithoutAStartDateKeepsItsRoomInTheTable) {
    TempData data;
    auto db = data.openDb();
    db->exec("insert into baseinfo(id,flag,code,expand10,zjyxq) values(1,4,'A#101',1,"
             "'2026-09-30')");
    db->exec("insert into client_into(id,hth,fw_code,zkhname,istrue) values(2,'H1','A#101',"
             "'张三',1)");
    ASSERT_TRUE(analyse(*db, QDate(2026, 7, 20)));
    EXPECT_EQ(db->scalar("select count(*) from start_month_yw where fw_code='A#101' and "
                         "khname='张三'")
                  .toInt(),
              1);
}

TEST(ReceivableColours, ThePaidUntilMonthOfATenantWithABillingDayIsRedFromThatMonthOn) {
    const QStringList columns{"expand10", "zjyxq", "jfdate", "month3"};
    const struct {
        const char* paidUntil;
        int billingDay;
        QDate today;
        Tone tone;
    } cases[] = {{"2024-03-10", 10, {2026, 3, 1}, Tone::Red},
                 {"2024-03-10", 10, {2026, 11, 1}, Tone::Red},
                 {"2024-03-10", 10, {2026, 2, 28}, Tone::None},
                 {"2027-03-10", 10, {2026, 5, 1}, Tone::Red},
                 {"2027-03-10", 0, {2026, 5, 1}, Tone::Blue}};
    for (const auto& c : cases) {
        const Row row = Row::fromValues(columns, {1, c.paidUntil, c.billingDay, 1});
        EXPECT_EQ(monthTone(row, 3, c.today), c.tone) << c.paidUntil << " " << c.billingDay;
    }
}

TEST(ReceivableSms, OnlyAnElevenCharacterPhoneTakesANotice) {
    EXPECT_TRUE(validMobile("13800000001"));
    for (const char* phone : {"1380000000", "138000000012", ""})
        EXPECT_FALSE(validMobile(phone)) << phone;
}

} // namespace

namespace {

// The journal's year of 2024, then a first half of 2025 in rooms of their own
// (so the journal's references stay as they are): C#301 paid month by month,
// early and late; C#302 let this month for a quarter; C#303 vacated in May
// and let again this month; C#304 vacant with a reservation deposit.
class ReceivableFixture : public JournalFixture {
public:
    ReceivableFixture() {
        auto db = open();
        db->exec("insert into baseinfo(id,flag,code,expand4) values(13,16,'江南路3号','C栋')");
        db->exec("insert into baseinfo(id,flag,code,fwlx,expand7,expand30,bm_id,expand5,yj1) "
                 "values(501,4,'C#301','单间','C栋','C栋',4,2000,2000),"
                 "(502,4,'C#302','单间','C栋','C栋',5,2400,1000),"
                 "(503,4,'C#303','单间','C栋','C栋',6,1800,1000),"
                 "(504,4,'C#304','单间','C栋','C栋',7,1600,1000)");
        db->exec("insert into baseinfo(id,flag,name,expand2,expand4,istrue) values"
                 "(511,2,'孙八','511','13900000511',1),(512,2,'周九','512','13900000512',1),"
                 "(513,2,'吴十','513','13900000513',1),(514,2,'郑一','514','13900000514',1)");
        db->exec("insert into baseinfo(id,flag,dj_h,code,name,expand30,expand9,expand12,"
                 "expand20,zdb) values(521,29,'DJ0000021','C#304','冯二','C栋','2025-06-01',"
                 "300,'订房','system')");
        db.reset();
        run({"checkin", "--room", "C#301", "--client", "孙八", "--start", "2025-01-10", "--payday",
             "10", "--deposit1", "2000", "--rent", "2000", "--received", "4000", "--date",
             "2025-01-10"});
        // Paid on the day, early, late and later.
        const char* const paid[][3] = {{"202502", "0,3,30,0", "2025-02-10"},
                                       {"202503", "0,6,60,0", "2025-03-01"},
                                       {"202504", "0,9,90,0", "2025-04-25"},
                                       {"202505", "0,12,120,0", "2025-05-12"},
                                       {"202506", "0,15,150,0", "2025-06-10"}};
        for (const auto& [month, readings, date] : paid) {
            const QString m = QString::fromLatin1(month);
            run({"settle", "--room", "C#301", "--month", m, "--readings", readings, "--date",
                 m.left(4) + "-" + m.right(2) + "-10"});
            run({"collect", "--room", "C#301", "--month", m, "--amount", "2000", "--date", date});
        }
        run({"checkin", "--room", "C#302", "--client", "周九", "--start", "2025-07-03", "--payday",
             "3", "--cycle", "季度交租", "--deposit1", "1000", "--rent", "7200", "--received",
             "8200", "--date", "2025-07-03"});
        run({"checkin", "--room", "C#303", "--client", "吴十", "--start", "2025-01-05", "--payday",
             "5", "--deposit1", "1000", "--rent", "1800", "--received", "2800", "--date",
             "2025-01-05"});
        run({"checkout", "--room", "C#303", "--rent-due", "150", "--penalty", "100", "--date",
             "2025-05-31"});
        run({"checkin", "--room", "C#303", "--client", "郑一", "--start", "2025-07-05", "--payday",
             "5", "--deposit1", "1000", "--rent", "1800", "--received", "2800", "--date",
             "2025-07-05"});
    }

private:
    void run(const QStringList& args) const {
        const Result r = cli(args);
        ASSERT_EQ(r.code, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
};

TEST(ReceivableGolden, TheTableOfADayWritesItsReferenceCsv) {
    const ReceivableFixture f;
    const auto r = f.cli({"receivable", "--date", "2025-07-20", "--csv"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString path = QDir(QStringLiteral(RECEIVABLE_GOLDEN_DIR)).filePath("receivable.csv");
    if (qEnvironmentVariableIsSet("LQS_UPDATE_GOLDEN"))
        writeBytes(path, r.out.toUtf8());
    EXPECT_EQ(r.out.toUtf8(), readBytes(path));

    const auto idle = f.cli({"receivable", "--date", "2025-07-20", "--filter", "idle"});
    ASSERT_EQ(idle.code, 0) << idle.err.toStdString();
    // A#101 and B#201 vacated in 2024, C#304 never let.
    EXPECT_EQ(idle.out.count('\n'), 3) << idle.out.toStdString();
    EXPECT_TRUE(idle.err.contains("闲置(")) << idle.err.toStdString();
    const auto wrong = f.cli({"receivable", "--filter", "all"});
    EXPECT_EQ(wrong.code, 1);
}

} // namespace
