// The browsing lists: their filters over a small database, and their CSV over
// the journal's year of activity, compared byte for byte with
// tests/reports/golden/browse_*.csv. After a deliberate change write them
// again with
//   LQS_UPDATE_GOLDEN=1 ctest --test-dir build -R browse_tests
// and review the difference before committing it.

#include "browsers.h"
#include "journal_fixture.h"
#include "row.h"
#include "settings.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using browsers::Kind;

// Runs the browser query for the kind and request, then collects one column as text in the query's
// row order. The cases therefore compare ordered lists.
QStringList listed(Database& db, Kind kind, const browsers::Request& r, const char* field) {
    const browsers::Query q = browsers::query(db, kind, r);
    QStringList out;
    for (const Row& row : db.select(q.sql, q.values))
        out << row.text(QLatin1String(field));
    return out;
}

// Bills of four months, rooms whose codes hold a 1 in different places, one
// collected bill a month; the log of two days.
struct Browsers : ::testing::Test {
    TempData data;
    // The database is opened when the fixture is constructed, before SetUp fills its tables.
    std::unique_ptr<Database> db = data.openDb();

    void SetUp() override {
        db->exec("insert into baseinfo(id,flag,name) values(7,2,'张三')");
        // Room D%1 holds a literal percent sign, so a search for % must match it alone rather than
        // act as a wildcard. N-10 is the only code that contains N-1, and it is billed in April.
        db->exec("insert into cb(id,fw_code,fwcode,bm_id,kh_id,thismonth,isover) values"
                 "(1,'A101','N-7',1,7,'202512',1),(2,'A101','N-7',1,7,'202601',0),"
                 "(3,'B210','N-8',2,null,'202602',1),(4,'C200','N-9',3,null,'202603',0),"
                 "(5,'C300','N-10',4,null,'202604',1),(6,'D%1','',5,null,'202603',1)");
        db->exec("insert into log1(gn,dz,fw_code,zkhname,czr,czdate) values"
                 "('入住','新增','A101','张三','system','2026-03-01 00:00:00'),"
                 "('收费','修改','B210','李四','system','2026-03-31 23:59:59'),"
                 "('收费','修改','A101','李四','system','2026-04-01 00:00:00')");
    }
};

TEST_F(Browsers, MonthListsTakeWholeMonthsAndFindTheSearchTextAnywhere) {
    const QDate jan(2026, 1, 1), mar(2026, 3, 1);
    const struct {
        Kind kind;
        QString code, room;
        QStringList rooms;
    } cases[] = {
        {Kind::Readings, "", "", {"A101", "B210", "C200", "D%1"}},
        {Kind::Readings, "", "1", {"A101", "B210", "D%1"}},
        {Kind::Readings, "N-1", "", {}}, // N-10 lies outside the months
        {Kind::Readings, "", "%", {"D%1"}},
        {Kind::Readings, "8", "", {"B210"}},
        {Kind::Collections, "", "", {"B210", "D%1"}},
        {Kind::Collections, "", "1", {"B210", "D%1"}},
    };
    // Months run from jan to mar in whole months, so the 202512 and 202604 bills are left out.
    // Collections keep only the bills with isover 1 in that span: B210 and D%1. The code text 8
    // finds N-8, which is B210.
    for (const auto& c : cases)
        EXPECT_EQ(listed(*db, c.kind, {jan, mar, c.code, c.room}, "fw_code"), c.rooms)
            << c.code.toStdString() << "|" << c.room.toStdString();
    // The client's name is looked up for the grid.
    EXPECT_EQ(listed(*db, Kind::Readings, {jan, jan}, "khname"), QStringList{"张三"});
}

TEST_F(Browsers, AReversedPeriodIsRefusedWhereTheWindowChecksIt) {
    const QDate early(2026, 3, 1), late(2026, 4, 30);
    const struct {
        Kind kind;
        QDate from, to;
        const char* refusal;
    } cases[] = {
        {Kind::Readings, late, early, "开始月份不能大于结束月份!"},
        {Kind::Collections, late, early, "开始月份不能大于结束月份!"},
        {Kind::Readings, QDate(2026, 3, 31), QDate(2026, 3, 1), ""}, // one month
        {Kind::Checkins, late, early, "开始日期不能大于结束日期"},
        {Kind::Checkouts, late, early, ""},
        {Kind::OperationLog, late, early, ""},
    };
    for (const auto& c : cases) {
        // check only validates and reads no data. Readings compares months, so two days of one
        // month pass. Check-outs and the log refuse nothing, even a reversed period.
        const Outcome o = browsers::check(c.kind, {c.from, c.to});
        EXPECT_EQ(o.message, c.refusal);
        EXPECT_EQ(o.ok, QString(c.refusal).isEmpty());
    }
    // A reversed period that the log accepts still lists nothing, since no time lies after late
    // and before early.
    EXPECT_TRUE(listed(*db, Kind::OperationLog, {late, early}, "id").isEmpty());
}

TEST_F(Browsers, TheLogTakesWholeDaysNewestFirst) {
    const QDate first(2026, 3, 1), last(2026, 3, 31);
    // Whole days include the last day's 23:59:59 entry but not entry 3 at midnight after it.
    // Newest first puts 2 before 1.
    EXPECT_EQ(listed(*db, Kind::OperationLog, {first, last}, "id"), (QStringList{"2", "1"}));
    // Ending a day later takes in entry 3, and the room text A101 then drops entry 2.
    EXPECT_EQ(listed(*db, Kind::OperationLog, {first, last.addDays(1), "", "A101"}, "id"),
              (QStringList{"3", "1"}));
    // The fifth field filters by tenant name, keeping the two entries whose tenant contains the
    // character searched.
    EXPECT_EQ(listed(*db, Kind::OperationLog, {first, last.addDays(1), "", "", "李"}, "id"),
              (QStringList{"3", "2"}));
}

TEST(BrowserColumns, CaptionsFollowTheFieldNames) {
    FieldNames names;
    names.equipment[0] = "空调";
    names.meter[2] = "电表";
    names.fee[0] = "网费";
    // Collects one kind's column captions in order.
    const auto captions = [&](Kind kind) {
        QStringList out;
        for (const browsers::Column& c : browsers::columns(kind, names))
            out << c.caption;
        return out;
    };
    // A name that has been set replaces its caption, and unnamed equipment keeps a default caption
    // such as 设备20.
    EXPECT_TRUE(captions(Kind::Equipment).contains("空调"));
    EXPECT_TRUE(captions(Kind::Equipment).contains("设备20"));
    // The meter name takes a suffix that depends on the kind: usage in readings, initial reading
    // in check-ins and cost in check-outs.
    EXPECT_TRUE(captions(Kind::Readings).contains("电表用量"));
    EXPECT_TRUE(captions(Kind::Checkins).contains("电表初始刻度"));
    EXPECT_TRUE(captions(Kind::Checkins).contains("网费"));
    EXPECT_TRUE(captions(Kind::Collections).contains("网费"));
    EXPECT_TRUE(captions(Kind::Checkouts).contains("电表费用"));
}

// Built on first use and kept for the rest of the run, so every test in this file that calls it
// shares one journal database.
const JournalFixture& sharedFixture() {
    static const JournalFixture fixture;
    return fixture;
}

TEST(BrowseGolden, EveryListWritesItsReferenceCsv) {
    const struct {
        const char* what;
        const char* from;
        const char* to;
    } cases[] = {{"cb", "202401", "202412"},
                 {"money", "202401", "202412"},
                 {"rz", "2024-01-01", "2024-12-31"},
                 {"tf", "2024-01-01", "2024-12-31"},
                 {"fwsb", "", ""}};
    for (const auto& c : cases) {
        QStringList args{"browse", "--what", c.what, "--csv"};
        // fwsb takes no period, so its empty from leaves out both --from and --to.
        if (*c.from)
            args << "--from" << c.from << "--to" << c.to;
        const auto r = sharedFixture().cli(args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QString path = QDir(QStringLiteral(BROWSE_GOLDEN_DIR))
                                 .filePath(QStringLiteral("browse_%1.csv").arg(c.what));
        // When LQS_UPDATE_GOLDEN is set, the output is written first and compared afterwards. The
        // comparison then passes, and the changed file shows the difference.
        if (qEnvironmentVariableIsSet("LQS_UPDATE_GOLDEN"))
            writeBytes(path, r.out.toUtf8());
        EXPECT_EQ(r.out.toUtf8(), readBytes(path)) << c.what;
    }
}

TEST(BrowseCli, RefusesWhatItCannotList) {
    const struct {
        QStringList args;
        int code;
        const char* message;
    } cases[] = {
        {{"browse", "--what", "all"}, 1, "--what 只能是"},
        {{"browse", "--what", "cb", "--from", "2024-13-01"}, 1, "日期格式不正确"},
        {{"browse", "--what", "cb", "--from", "202405", "--to", "202401", "--csv"},
         2,
         "开始月份不能大于结束月份!"},
        {{"browse", "--what", "rz", "--from", "2024-05-01", "--to", "2024-01-01"},
         2,
         "开始日期不能大于结束日期"},
    };
    // Exit code 1 marks an unknown --what or a malformed date. Code 2 marks a period that the
    // window's check would refuse. In every case nothing goes to standard output.
    for (const auto& c : cases) {
        const auto r = sharedFixture().cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Without --csv each row is one JSON object.
    const auto r = sharedFixture().cli(
        {"browse", "--what", "tf", "--from", "2024-01-01", "--to", "2024-12-31"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The journal's year holds two check-outs, so there are two newline-terminated objects.
    EXPECT_EQ(r.out.count('\n'), 2);
    EXPECT_TRUE(r.out.startsWith("{")) << r.out.toStdString();
}

} // namespace
