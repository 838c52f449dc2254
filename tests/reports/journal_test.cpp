// The financial journal over a year of activity.
//
// The CSV of both views is compared byte for byte with tests/reports/golden/.
// After a deliberate change to the journal, write them again with
//   LQS_UPDATE_GOLDEN=1 ctest --test-dir build -R journal_tests
// and review the difference before committing it.

#include "clock.h"
#include "fault_injection.h"
#include "journal.h"
#include "journal_fixture.h"
#include "row.h"
#include "session.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using journal::View;

// The fixture's whole year. Both ends count, as the inclusive-range test shows.
const QDate kFrom(2024, 1, 1);
const QDate kTo(2024, 12, 31);

// JOURNAL_GOLDEN_DIR is supplied at compile time.
QString goldenPath(const QString& name) {
    return QDir(QStringLiteral(JOURNAL_GOLDEN_DIR)).filePath(name);
}

// One fixture for the tests that only read it: making it runs a year of commands.
const JournalFixture& sharedFixture() {
    // Built once on first call, since constructing it runs a year of commands. The shared
    // fixture's data stays shared, so a test whose assertions depend on build's writes to cb makes
    // its own JournalFixture instead.
    static const JournalFixture fixture;
    return fixture;
}

// One read-back journal line: kind (czy), document number (dh), date (thismonth), and the net,
// income and expense amounts.
struct Line {
    QString kind;
    QString number;
    QString day;
    double ssje, srxm, zcxm;
};

// Reads dzday back through journal::readBack. The default filter returns every line.
std::vector<Line> lines(Database& db, const journal::Filter& filter = {}) {
    const journal::Query q = journal::readBack(db, filter);
    std::vector<Line> out;
    for (const Row& r : db.select(q.sql, q.values))
        out.push_back({r.text("czy"), r.text("dh"), r.text("thismonth"), r.number("ssje"),
                       r.number("srxm"), r.number("zcxm")});
    return out;
}

// The ordering is appended to sql, so callers must pass a bare select with no order clause of its
// own.
QStringList kinds(Database& db, const QString& sql = "select distinct czy from dzday") {
    QStringList out;
    for (const Row& r : db.select(sql + " order by czy"))
        out << r.text(0);
    return out;
}

TEST(JournalGolden, BothViewsWriteTheirReferenceCsv) {
    const JournalFixture& f = sharedFixture();
    for (const char* view : {"collection", "due"}) {
        const auto r = f.cli(
            {"journal", "--from", "2024-01-01", "--to", "2024-12-31", "--view", view, "--csv"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QString path = goldenPath(QStringLiteral("journal_%1.csv").arg(view));
        // With the variable set, the file is written before the comparison, so the updating run
        // passes and leaves the new bytes for review.
        if (qEnvironmentVariableIsSet("LQS_UPDATE_GOLDEN"))
            writeBytes(path, r.out.toUtf8());
        EXPECT_EQ(r.out.toUtf8(), readBytes(path)) << "view " << view;
    }
}

TEST(JournalBuild, EveryKindAppearsAndEveryLineSplitsItsAmount) {
    auto db = sharedFixture().open();
    // build's result converts to true on success.
    ASSERT_TRUE(journal::build(*db, {kFrom, kTo, View::Collection, {}}));
    EXPECT_EQ(kinds(*db), QStringList({"中途补费", "入住", "其他支出", "其他收入", "定金",
                                       "收租水电", "退房"}));
    // Income minus expense must equal the net amount for every line, to within half a cent.
    for (const Line& l : lines(*db))
        EXPECT_NEAR(l.srxm - l.zcxm, l.ssje, 0.005)
            << l.kind.toStdString() << l.number.toStdString();
}

TEST(JournalBuild, ABillWithoutCollectionDateTakesItsReadingTimeForGood) {
    const JournalFixture f;
    auto db = f.open();
    // The bill's reading time, which stands in when the collection date is missing.
    const QString reading =
        db->scalar("select cbdatetime from cb where fw_code='A#102'").toString();
    ASSERT_FALSE(reading.isEmpty());
    ASSERT_TRUE(journal::build(*db, {kFrom, kTo, View::Due, {}}));
    // Building the due view writes the reading time into cb.cldate. The value stays there, so
    // later builds use it as the collection date.
    EXPECT_EQ(db->scalar("select cldate from cb where fw_code='A#102'").toString(), reading);
    ASSERT_TRUE(journal::build(*db, {kFrom, kTo, View::Collection, {"A#102"}}));
    const auto bills = lines(*db, {"A#102", {}, "收租水电"});
    ASSERT_EQ(bills.size(), 1u);
    // The collection day is the reading time as yyyyMMdd: remove the dashes and keep the first
    // eight characters.
    EXPECT_EQ(bills[0].day, QString(reading).remove('-').left(8));
}

TEST(JournalBuild, TheDueViewPlacesCheckinsByStartAndBillsByPeriodStart) {
    auto db = sharedFixture().open();
    ASSERT_TRUE(journal::build(*db, {kFrom, kTo, View::Due, {"B#201", {}, "入住"}}));
    // The due view dates B#201's check-in by its start, 2024-02-10. The collection view dates it
    // by payment, 2024-02-08.
    EXPECT_EQ(db->scalar("select thismonth from dzday").toString(), "20240210");
    ASSERT_TRUE(journal::build(*db, {kFrom, kTo, View::Collection, {"B#201", {}, "入住"}}));
    EXPECT_EQ(db->scalar("select thismonth from dzday").toString(), "20240208");

    ASSERT_TRUE(journal::build(*db, {kFrom, kTo, View::Due, {{}, {}, "收租水电"}}));
    // For every bill in the due view, zjyxq equals the bill's cb_update, and thismonth is
    // cb_update without its dashes.
    for (const Row& r : db->select("select d.zjyxq, c.cb_update, d.thismonth from dzday d "
                                   "join cb c on c.dj_h=d.dh")) {
        EXPECT_EQ(r.text(0), r.text(1));
        EXPECT_EQ(r.text(2), r.text(1).remove('-'));
    }
}

TEST(JournalBuild, TheKindFilterDeletesOtherKindsAndTheBuildingLinksDoNotBringThemBack) {
    auto db = sharedFixture().open();
    // The kind text 收 keeps 收租水电 and 其他收入, both of which contain it. Lines of every other kind are
    // removed from dzday.
    ASSERT_TRUE(journal::build(*db, {kFrom, kTo, View::Collection, {{}, {}, "收"}}));
    EXPECT_EQ(kinds(*db), QStringList({"其他收入", "收租水电"}));
    // An empty building returns every line left after filtering. B栋 returns none because its lines
    // were all of the removed kinds.
    const journal::Query all = journal::ofBuilding(*db, {});
    QStringList shown;
    for (const Row& r : db->select(all.sql, all.values))
        if (!shown.contains(r.text("czy")))
            shown << r.text("czy");
    shown.sort();
    EXPECT_EQ(shown, QStringList({"其他收入", "收租水电"}));
    const journal::Query b = journal::ofBuilding(*db, "B栋");
    EXPECT_TRUE(db->select(b.sql, b.values).empty());
}

TEST(JournalBuild, TheRoomTextLeavesOtherExpensesToTheReadBackAndMatchesLiterally) {
    auto db = sharedFixture().open();
    ASSERT_TRUE(journal::build(*db, {kFrom, kTo, View::Collection, {"A#101"}}));
    // The room filter leaves both other expenses in dzday. Matching the room text is left to
    // readBack, which keeps only QZ0000002, the expense whose name contains A#101.
    EXPECT_EQ(db->scalar("select count(*) from dzday where czy='其他支出'").toInt(), 2);
    QStringList numbers;
    for (const Line& l : lines(*db, {"A#101"}))
        if (l.kind == "其他支出")
            numbers << l.number;
    EXPECT_EQ(numbers, QStringList({"QZ0000002"}));

    // A percent sign, an underscore and a quote are matched as plain characters, so none of these
    // texts finds a line.
    for (const char* text : {"%", "_#101", "A#1'"}) {
        ASSERT_TRUE(journal::build(*db, {kFrom, kTo, View::Collection, {text}}));
        EXPECT_TRUE(lines(*db, {text}).empty()) << text;
    }
}

TEST(JournalBuild, AStartAfterTheEndIsRefusedAndLeavesTheJournal) {
    auto db = sharedFixture().open();
    ASSERT_TRUE(journal::build(*db, {kFrom, kTo, View::Collection, {}}));
    const int before = db->scalar("select count(*) from dzday").toInt();
    // From and to are swapped, so the start lies after the end.
    const Outcome o = journal::build(*db, {kTo, kFrom, View::Collection, {}});
    EXPECT_FALSE(o);
    EXPECT_EQ(o.message, "开始日期不能大于结束日期");
    // The refused build leaves the earlier dzday untouched, with the same row count.
    EXPECT_EQ(db->scalar("select count(*) from dzday").toInt(), before);
}

TEST(JournalBuild, IsAllOrNothing) {
    const JournalFixture f;
    auto db = f.open();
    // A first build over the first quarter gives dzday content before the atomicity check runs.
    ASSERT_TRUE(journal::build(*db, {kFrom, QDate(2024, 3, 31), View::Collection, {}}));
    EXPECT_GE(
        expectAtomic(*db,
                     [&] {
                         return journal::build(*db, {kFrom, kTo, View::Due, {{}, {}, "退"}}).ok;
                     }),
        12);
}

// The amounts of check-outs and reservation deposits, one document each.
struct SplitCase {
    const char* name;
    const char* insert;
    const char* kind;
    double ssje, srxm, zcxm;
};

class JournalSplit : public ::testing::TestWithParam<SplitCase> {};

// Each case builds the journal from a single inserted document in an empty database.
TEST_P(JournalSplit, SplitsTheNetAmountIntoIncomeAndExpense) {
    const SplitCase& c = GetParam();
    TempData data;
    auto db = data.openDb();
    db->exec(c.insert);
    ASSERT_TRUE(journal::build(*db, {kFrom, kTo, View::Collection, {}}));
    const auto got = lines(*db);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, c.kind);
    EXPECT_DOUBLE_EQ(got[0].ssje, c.ssje);
    EXPECT_DOUBLE_EQ(got[0].srxm, c.srxm);
    EXPECT_DOUBLE_EQ(got[0].zcxm, c.zcxm);
}

// For check-outs, zcxm is yj − thfz (a null thfz counts as 0), ssje is −tfje, and srxm is zcxm +
// ssje. For example, yj 1000, tfje 900 and thfz −100 give zcxm 1100, ssje −900 and srxm 200.
// Negative deposit and fee amounts are recorded as expense.
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalSplit,
    ::testing::Values(
        SplitCase{"CheckoutWithRentDue",
                  "insert into tf(id,dj_h,fw_code,tfdate,yj,tfje,thfz) "
                  "values(1,'T1','A','2024-05-01',1000,800,0)",
                  "退房", -800, 200, 1000},
        SplitCase{"CheckoutWithRentRefunded",
                  "insert into tf(id,dj_h,fw_code,tfdate,yj,tfje,thfz) "
                  "values(1,'T1','A','2024-05-01',1000,900,-100)",
                  "退房", -900, 200, 1100},
        SplitCase{"CheckoutWithoutRentAmount",
                  "insert into tf(id,dj_h,fw_code,tfdate,yj,tfje,thfz) "
                  "values(1,'T1','A','2024-05-01',1000,800,null)",
                  "退房", -800, 200, 1000},
        SplitCase{"CheckoutWithCentsThatDoNotAddUpInBinary",
                  "insert into tf(id,dj_h,fw_code,tfdate,yj,tfje,thfz) "
                  "values(1,'T1','A','2024-05-01',1000.1,800.2,0)",
                  "退房", -800.2, 199.9, 1000.1},
        SplitCase{"DepositPaidBack",
                  "insert into baseinfo(id,flag,dj_h,code,expand9,expand12) "
                  "values(1,29,'D1','A','2024-05-01',-500)",
                  "定金", -500, 0, 500},
        SplitCase{"DepositOfNothingCountsAsTaken",
                  "insert into baseinfo(id,flag,dj_h,code,expand9,expand12) "
                  "values(1,29,'D1','A','2024-05-01',0)",
                  "定金", 0, 0, 0},
        SplitCase{"SupplementaryFeePaidOut",
                  "insert into bfy(id,dj_h,code,expand9,hj) values(1,'B1','A','2024-05-01',-300)",
                  "中途补费", -300, 0, 300},
        SplitCase{"OtherExpense",
                  "insert into baseinfo(id,flag,dj_h,name,expand9,expand12) "
                  "values(1,23,'Z1','修理','2024-05-01',350)",
                  "其他支出", -350, 0, 350}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JournalBuild, RangeEndsAreInclusiveWhateverTheTimeOfDay) {
    TempData data;
    auto db = data.openDb();
    // Only the bills with isover 1 dated in March count. 2024-03-31 23:59:59 is still inside the
    // range, 04-01 and 02-29 are outside, and the open bill is excluded, so the sum is 10 + 20 =
    // 30.
    db->exec("insert into cb(id,dj_h,fw_code,isover,cldate,ssje,ysje) values"
             "(1,'C1','A',1,'2024-03-31',10,10),(2,'C2','A',1,'2024-03-31 23:59:59',20,20),"
             "(3,'C3','A',1,'2024-04-01',40,40),(4,'C4','A',1,'2024-02-29',80,80),"
             "(5,'C5','A',0,'2024-03-10',160,160)");
    ASSERT_TRUE(journal::build(*db, {QDate(2024, 3, 1), QDate(2024, 3, 31), View::Collection, {}}));
    EXPECT_DOUBLE_EQ(db->scalar("select sum(ssje) from dzday").toDouble(), 30);
}

// Auditing a line marks its source document; the rules are the shared audit's.
TEST(JournalAudit, MarksAndCancelsTheSourceDocument) {
    TempData data;
    auto db = data.openDb();
    db->exec("insert into tf(id,dj_h,fw_code,tfdate,yj,tfje) values(7,'T7','A','2024-05-01',0,0)");
    // A document of a different kind carrying the same number T7. Auditing the check-out must not
    // touch it.
    db->exec("insert into baseinfo(id,flag,dj_h,code,expand9,expand12) values"
             "(8,8,'T7','A','2024-05-01',5)");
    FixedClock clock(QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    Session auditor;
    auditor.operatorName = "王会计";
    // expand25 is the right the clerk lacks, and lacking it produces the first step's refusal.
    auditor.rights.insert("expand25");
    // A copy of the auditor's rights under another name, for the steps that check who audited.
    Session other = auditor;
    other.operatorName = "李会计";
    Session clerk;
    clerk.operatorName = "小张";

    struct Step {
        const Session* who;
        bool audit;
        const char* kind;
        const char* number;
        const char* message;
    };
    // The steps run in order on shared state: refused without the right, nothing to audit or
    // cancel with an empty number, cancel refused while unaudited, then an audit, a repeat audit
    // refused, and a cancel by another operator refused.
    const Step steps[] = {
        {&clerk, true, "退房", "T7", "你没数据审核权力，不能审核或取消审核！"},
        {&auditor, true, "退房", "", "没有需要审核的信息!"},
        {&auditor, false, "退房", "", "没有需要取消审核的信息!"},
        {&auditor, false, "退房", "T7", "该数据没有审核，不需要取消审核!"},
        {&auditor, true, "退房", "T7", "审核成功！"},
        {&other, true, "退房", "T7", "该数据已经审核，不可重复审核!"},
        {&other, false, "退房", "T7", "解铃还需系铃人，你没权力取消审核!"},
    };
    for (const Step& s : steps) {
        const Outcome o = s.audit ? journal::auditLine(*db, *s.who, clock, s.kind, s.number)
                                  : journal::cancelAuditLine(*db, *s.who, clock, s.kind, s.number);
        EXPECT_EQ(o.message, s.message) << s.kind << s.number;
    }
    // The other income sharing the number is another kind's document.
    EXPECT_EQ(db->scalar("select js_man from tf where id=7").toString(), "王会计");
    EXPECT_TRUE(db->scalar("select js_man from baseinfo where id=8").isNull());
    ASSERT_TRUE(journal::build(*db, {kFrom, kTo, View::Collection, {}}));
    // Building the journal copies the source document's js_man into its dzday line.
    EXPECT_EQ(db->scalar("select js_man from dzday where czy='退房'").toString(), "王会计");

    EXPECT_EQ(journal::cancelAuditLine(*db, auditor, clock, "退房", "T7").message,
              "取消审核成功！");
    // coalesce makes null and empty read alike after the cancel.
    EXPECT_EQ(db->scalar("select coalesce(js_man,'') from tf where id=7").toString(), "");
}

// An impossible month, a missing --to, an unknown view and reversed dates all fail with a message
// on the error output.
TEST(JournalCli, RefusesBadOptionsWithAMessage) {
    const JournalFixture& f = sharedFixture();
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"journal", "--from", "2024-13-01", "--to", "2024-12-31"}, "日期格式不正确"},
        {{"journal", "--from", "2024-01-01"}, "日期格式不正确"},
        {{"journal", "--from", "2024-01-01", "--to", "2024-12-31", "--view", "month"}, "--view"},
        {{"journal", "--from", "2024-12-31", "--to", "2024-01-01"}, "开始日期不能大于结束日期"},
    };
    for (const auto& c : cases) {
        const auto r = f.cli(c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // A refused command writes nothing to standard output.
        EXPECT_TRUE(r.out.isEmpty());
    }
    const auto json = f.cli({"journal", "--from", "2024-03-01", "--to", "2024-03-31", "--room",
                             "A#101", "--kind", "收租"});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    // Without --csv, each journal line is printed as one line. In March only A#101's 202403
    // collection, on 2024-03-06, matches the kind 收租.
    EXPECT_EQ(json.out.count('\n'), 1);
    EXPECT_TRUE(json.out.contains("\"czy\":\"收租水电\"")) << json.out.toStdString();
}

} // namespace
