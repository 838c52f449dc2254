/*
 * Tests the batch meter-reading flow below the window. list fills the sheet of rooms to read for a
 * month, and importSheet loads a CSV or XLSX sheet. process then turns each good line into a cb
 * bill and reports each refused line by its position among the sheet's lines. The fixture seeds
 * four rooms, three tenancies and one May reading, fixes the clock on 2024-06-08 and gives the
 * clerk the expand17 right. A last test runs list, import and process through runCli on a freshly
 * initialised data folder.
 */
#include "batch_reading.h"
#include "cli_commands.h"
#include "clock.h"
#include "database.h"
#include "fault_injection.h"
#include "session.h"
#include "settings.h"
#include "temp_data.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Three let rooms of building A (electricity 2 a unit, rent 3000), paid up to
// 2024-06-05; A#103 is rented from a tenancy with payday 0; A#104 is vacant.
class BatchReading : public ::testing::Test {
protected:
    // Bills record the clerk's name in oprman_cb, and process needs the expand17 right;
    // WithoutTheRightNothingIsDone clears it.
    BatchReading() {
        clerk.operatorName = QStringLiteral("抄表员");
        clerk.rights.insert(QStringLiteral("expand17"));
        // Rows with flag 4 are rooms and rows with flag 2 are their clients. bm_id is the room
        // display order that list follows.
        db->exec("insert into baseinfo(id,flag,code,expand30,expand10,expand5,z3,zjyxq,yskye,"
                 "bm_id) values(100,4,'A#101','A',1,3000,2,'2024-06-05',0,1),"
                 "(200,4,'A#102','A',1,3000,2,'2024-06-05',0,2),"
                 "(300,4,'A#103','A',1,3000,2,'2024-06-30',0,3),"
                 "(400,4,'A#104','A',0,3000,2,null,0,4),"
                 "(101,2,'101',null,0,0,0,null,0,0),(201,2,'201',null,0,0,0,null,0,0),"
                 "(301,2,'301',null,0,0,0,null,0,0)");
        db->exec("update baseinfo set name=case id when 101 then '张三' when 201 then '李四' "
                 "else '王五' end where flag=2");
        db->exec("insert into client_into(id,fw_id,fw_code,kh_id,zkhname,jzlx,jfdate,startdate,"
                 "cs_cb_date,istrue,ls,df) values"
                 "(1,100,'A#101',101,'张三','月交租',5,'2024-01-05','2024-01-05',1,3,40),"
                 "(2,200,'A#102',201,'李四','月交租',5,'2024-01-05','2024-01-05',1,0,0),"
                 "(3,300,'A#103',301,'王五','月交租',0,'2024-01-31','2024-01-31',1,0,0)");
        // A#102's tenant was read in May.
        db->exec("insert into cb(id,fw_id,fw_code,lxr,thismonth,rs,ls,df,mq,istrue,isover) "
                 "values(9,200,'A#102','李四','202405',1,2,150,4,1,1)");
    }

    // Writes the fixed heading with its 14 columns and then the given lines as UTF-8. The heading
    // is sheet row 1, so the first given line is row 2.
    void writeSheet(const QString& csv) {
        QFile f(sheetPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("抄表月份,房号,客户名称,热水前刻度,热水现刻度,冷水前刻度,冷水现刻度,电表前刻度,"
                 "电表现刻度,燃气前刻度,燃气现刻度,管理处,结算时间,合同开始日期\n" +
                 csv)
                    .toUtf8());
    }
    // Every test processes with the fixture's database, clerk, fixed clock and settings.
    batch_reading::Processed process() {
        return batch_reading::process(*db, clerk, clock, settings);
    }

    TempData data;
    std::unique_ptr<Database> db = data.openDb();
    QString sheetPath = data.file("sheet.csv");
    FixedClock clock{QDateTime(QDate(2024, 6, 8), QTime(9, 0))};
    Settings settings;
    Session clerk;
};

TEST_F(BatchReading, ListsTheRoomsToReadFromTheirLastReadings) {
    // Three rooms count because A#104, with expand10 0, is vacant.
    EXPECT_EQ(batch_reading::list(*db, settings, "202406"), 3);
    const batch_reading::Query q = batch_reading::sheetQuery();
    // sheetQuery gives the SQL and bound values that read the listed sheet back in its order.
    const auto rows = db->select(q.sql, q.values);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text("fw_code"), "A#101");
    EXPECT_DOUBLE_EQ(rows[0].number("ls"), 3);   // check-in readings
    EXPECT_DOUBLE_EQ(rows[0].number("ydl"), 40); // previous = current
    EXPECT_EQ(rows[1].text("fw_code"), "A#102");
    EXPECT_DOUBLE_EQ(rows[1].number("df"), 150); // the May bill
    EXPECT_DOUBLE_EQ(rows[1].number("mqyl"), 4);
    EXPECT_EQ(rows[2].text("fw_code"), "A#103");

    // With utilities every month, only rooms without a June bill count.
    db->exec("insert into cb(id,fw_id,fw_code,lxr,thismonth,istrue,isover) values"
             "(10,100,'A#101','张三','202406',1,0)");
    settings.login.qxcb = true;
    EXPECT_EQ(batch_reading::list(*db, settings, "202406"), 2);

    // Rooms in their display order, whatever order their tenancies were made
    // in (A#101 has its June bill by now).
    db->exec("update baseinfo set bm_id=10-bm_id where flag=4");
    settings.login.qxcb = false;
    batch_reading::list(*db, settings, "202406");
    QStringList codes;
    for (const Row& r : db->select(q.sql, q.values))
        codes << r.text("fw_code");
    EXPECT_EQ(codes, QStringList({"A#103", "A#102"}));
}

// Lines are numbered in the sheet's order (rooms without a display order
// would come last in the room order), a line without a month not counted.
TEST_F(BatchReading, EveryBadLineIsReportedAndTheGoodOnesBecomeBills) {
    writeSheet("202406,B#999,,0,0,0,0,0,0,0,0,B,5,\n"
               "202406,A#101,张三,0,0,3,13,40,140,0,0,A,5,2024-01-05\n"
               ",,,,,,,,,,,,,\n"
               "20246,A#102,李四,1,1,2,4,150,160,4,4,A,5,2024-01-05\n"
               "202406,A#102,李四,1,1,2,4,150,abc,4,4,A,5,2024-01-05\n"
               "202406,A#104,,0,0,0,0,0,0,0,0,A,5,\n"
               "");
    const batch_reading::Imported imported = batch_reading::importSheet(*db, sheetPath);
    ASSERT_TRUE(imported.outcome) << imported.outcome.message.toStdString();
    EXPECT_EQ(imported.lines, 5); // the line without a month is skipped
    EXPECT_TRUE(imported.notes.isEmpty()) << imported.notes.join('\n').toStdString();

    const batch_reading::Processed done = process();
    ASSERT_TRUE(done.outcome) << done.outcome.message.toStdString();
    EXPECT_EQ(done.lines.join('\n').toStdString(),
              QStringList({
                              "第1条数据：B#999无法识别",
                              "第3条数据：A#102没抄表月份或抄表月份格式错误，处理失败",
                              "第4条数据：A#102的电现刻度小于前刻度，处理失败，"
                              "此数据如果是换表，则要单个抄表处理",
                              "第5条数据：A#104无法识别",
                          })
                  .join('\n')
                  .toStdString());
    ASSERT_EQ(done.ids.size(), 1u);
    const Row bill = *db->selectOne("select * from cb where id=?", {done.ids[0]});
    EXPECT_EQ(bill.text("thismonth"), "202406");
    // The traced A#101 line reads cold water 3 to 13, so lsyl is 10. Electricity goes from 40 to
    // 140, so ydl is 100, and at z3 of 2 a unit ydfy is 200. ysje is the 3000 rent plus 200, which
    // is 3200. The 2024-06-05 paid-up date moves one month to 2024-07-05.
    EXPECT_DOUBLE_EQ(bill.number("upls"), 3);
    EXPECT_DOUBLE_EQ(bill.number("lsyl"), 10);
    EXPECT_DOUBLE_EQ(bill.number("ydl"), 100);
    EXPECT_DOUBLE_EQ(bill.number("ydfy"), 200);
    EXPECT_DOUBLE_EQ(bill.number("ysje"), 3200);
    EXPECT_EQ(bill.text("zjyxq").left(10), "2024-07-05");
    EXPECT_EQ(bill.text("oprman_cb"), QStringLiteral("抄表员"));
    // The run leaves one log1 entry under the batch-reading function name.
    EXPECT_EQ(db->scalar("select count(*) from log1 where gn='批量抄表'").toInt(), 1);

    // The same sheet again refuses every line that was read.
    const batch_reading::Processed again = process();
    EXPECT_TRUE(again.ids.empty());
    // value(1) is the second message; the first is still the B#999 refusal.
    EXPECT_EQ(again.lines.value(1).toStdString(),
              "第2条数据：A#101的202406已经抄过表，不能再生成数据");
}

// Sheets whose texts are inline strings, as other programs write them.
TEST_F(BatchReading, SheetsOfInlineStringsImport) {
    // SHEET_FIXTURES and FUZZ_CORPUS are path prefixes; each workbook is paired with the number of
    // lines it must give.
    const struct {
        const char* path;
        int lines;
    } sheets[] = {
        {SHEET_FIXTURES "/reading_inline.xlsx", 2},
        {FUZZ_CORPUS "/sheet/small.xlsx", 1},
    };
    for (const auto& s : sheets) {
        const batch_reading::Imported imported = batch_reading::importSheet(*db, s.path);
        ASSERT_TRUE(imported.outcome) << s.path;
        EXPECT_EQ(imported.lines, s.lines) << s.path;
        EXPECT_TRUE(imported.notes.isEmpty()) << s.path;
    }

    // The loop's last import was the other file, so this one is imported again before process runs
    // on its lines.
    ASSERT_TRUE(batch_reading::importSheet(*db, SHEET_FIXTURES "/reading_inline.xlsx").outcome);
    const batch_reading::Processed done = process();
    ASSERT_EQ(done.ids.size(), 1u) << done.lines.join('\n').toStdString();
    EXPECT_EQ(done.lines, QStringList({"第2条数据：A#999无法识别"}));
    const Row bill = *db->selectOne("select fw_code,ydfy,zfdate from cb where id=?", {done.ids[0]});
    EXPECT_EQ(bill.text(0), "A#101");
    // ydfy is 200, as in the CSV case: 100 units at 2 each.
    EXPECT_DOUBLE_EQ(bill.number(1), 200);
}

// What an import leaves out is said, not dropped silently.
TEST_F(BatchReading, AnImportSaysWhatItDidNotRead) {
    // One good line, repeated to build the long cases.
    const QString line = "202406,A#101,张三,0,0,3,13,40,140,0,0,A,5,2024-01-05\n";
    const struct {
        const char* what;
        QString sheet;
        int lines;
        QStringList notes;
    } cases[] = {
        {"only the heading", "", 0, {batch_reading::kNoLines}},
        {"no line with a month", ",A#101,张三\n,A#102,李四\n", 0, {batch_reading::kNoLines}},
        {"rows 2 to 3000", line.repeated(2999), 2999, {}},
        {"a row after row 3000", line.repeated(3000), 2999, {"第3001行以后未读入"}},
    };
    for (const auto& c : cases) {
        writeSheet(c.sheet);
        const batch_reading::Imported imported = batch_reading::importSheet(*db, sheetPath);
        ASSERT_TRUE(imported.outcome) << c.what;
        EXPECT_EQ(imported.lines, c.lines) << c.what;
        EXPECT_EQ(imported.notes, c.notes) << c.what;
    }
}

// A bill made from a sheet carries the escalated rent in its rent-and-fees
// total as in its total.
TEST_F(BatchReading, TheEscalatedRentIsInTheRentAndFeesTotal) {
    // isDz turns escalation on. Room 100 then has an escalated rent of 3300 from 2024-01-01 and an
    // expand13 of 50. The expected figures are fwzj 3300, field11 3300+50=3350, and ysje 3350 plus
    // the 200 of electricity, which is 3550.
    settings.login.isDz = true;
    db->exec("update baseinfo set is_dz1=1,dzrq1='2024-01-01',dzzj1=3300,expand13=50 "
             "where id=100");
    writeSheet("202406,A#101,张三,0,0,3,13,40,140,0,0,A,5,2024-01-05\n");
    ASSERT_TRUE(batch_reading::importSheet(*db, sheetPath).outcome);
    const batch_reading::Processed done = process();
    ASSERT_EQ(done.ids.size(), 1u) << done.lines.join('\n').toStdString();
    const Row bill = *db->selectOne("select fwzj,field11,ysje from cb where id=?", {done.ids[0]});
    EXPECT_DOUBLE_EQ(bill.number(0), 3300);
    EXPECT_DOUBLE_EQ(bill.number(1), 3350);
    EXPECT_DOUBLE_EQ(bill.number(2), 3550);
}

// Unlike a reading of its own, a sheet's bill of a tenant paying on the 1st
// keeps the period end a cycle after the payday.
TEST_F(BatchReading, PaydayOneKeepsThePeriodEnd) {
    // Payday 1 for A#101: the bill date lands on 2024-06-01 and the period end stays one month
    // later, on 2024-07-01.
    db->exec("update client_into set jfdate=1 where id=1");
    writeSheet("202406,A#101,张三,0,0,3,13,40,140,0,0,A,1,2024-01-05\n");
    ASSERT_TRUE(batch_reading::importSheet(*db, sheetPath).outcome);
    const batch_reading::Processed done = process();
    ASSERT_EQ(done.ids.size(), 1u) << done.lines.join('\n').toStdString();
    const Row bill =
        *db->selectOne("select cb_update,cb_thisdate,cbdatetime from cb where id=?", {done.ids[0]});
    EXPECT_EQ(bill.text(0).left(10), "2024-06-02");
    EXPECT_EQ(bill.text(1).left(10), "2024-07-01");
    EXPECT_EQ(bill.text(2).left(10), "2024-06-01");
}

TEST_F(BatchReading, MonthEndPaydayInFebruary) {
    // A#103 pays on day 0 and is paid up to 2024-02-29. The bill's jfdate1 of 29 and date of
    // 2024-02-29 show day 0 resolving to the last day of a leap February.
    db->exec("update baseinfo set zjyxq='2024-02-29' where id=300");
    writeSheet("202402,A#103,王五,0,0,0,5,0,50,0,0,A,0,2024-01-31\n");
    ASSERT_TRUE(batch_reading::importSheet(*db, sheetPath).outcome);
    const batch_reading::Processed done = process();
    ASSERT_EQ(done.ids.size(), 1u) << done.lines.join('\n').toStdString();
    const Row bill = *db->selectOne("select jfdate1,cbdatetime from cb where id=?", {done.ids[0]});
    EXPECT_EQ(bill.integer(0), 29);
    EXPECT_EQ(bill.text(1).left(10), "2024-02-29");
}

TEST_F(BatchReading, WithoutTheRightNothingIsDone) {
    writeSheet("202406,A#101,张三,0,0,3,13,40,140,0,0,A,5,2024-01-05\n");
    ASSERT_TRUE(batch_reading::importSheet(*db, sheetPath).outcome);
    // The rights are cleared after the import, so only process is refused. cb still holds just the
    // May reading.
    clerk.rights.clear();
    const batch_reading::Processed done = process();
    EXPECT_EQ(done.outcome.message, QStringLiteral("你没数据操作权力，不能操作数据！"));
    EXPECT_EQ(db->scalar("select count(*) from cb").toInt(), 1);
}

TEST_F(BatchReading, TheRunIsAllOrNothing) {
    writeSheet("202406,A#101,张三,0,0,3,13,40,140,0,0,A,5,2024-01-05\n"
               "202406,A#102,李四,1,1,2,4,150,170,4,4,A,5,2024-01-05\n");
    ASSERT_TRUE(batch_reading::importSheet(*db, sheetPath).outcome);
    // After expectAtomic has exercised process, the June bill count must be 2, one per sheet line.
    EXPECT_GE(expectAtomic(*db, [&] { return process().outcome.ok; }), 8);
    EXPECT_EQ(db->scalar("select count(*) from cb where thismonth='202406'").toInt(), 2);
}

TEST_F(BatchReading, AFileThatIsNoSheetIsRefused) {
    // A .xlsx path whose bytes are no workbook must fail, with a message that starts with
    // kChooseSheet.
    QFile f(sheetPath = data.file("sheet.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 not really a workbook");
    f.close();
    const batch_reading::Imported imported = batch_reading::importSheet(*db, sheetPath);
    EXPECT_FALSE(imported.outcome);
    EXPECT_TRUE(imported.outcome.message.startsWith(batch_reading::kChooseSheet));
}

} // namespace

namespace {

// Appends the data folder, runs the command and returns its exit code. Standard output is copied
// to out when given, and standard error is dropped.
int cli(QStringList args, const QString& dir, QString* out = nullptr) {
    args << "--data" << dir;
    QString o, e;
    QTextStream os(&o), es(&e);
    const int code = runCli(args, os, es);
    // QTextStream buffers, so it is flushed before o is read.
    os.flush();
    if (out)
        *out = o;
    return code;
}

TEST(BatchReadCli, ListImportAndProcessAMonth) {
    TempData data;
    ASSERT_EQ(cli({"init"}, data.path()), 0);
    {
        Database::Options options;
        options.create = false;
        auto db = Database::openSqlite(data.file("fw.db"), options);
        db->exec("insert into baseinfo(id,flag,code,expand10,expand5,z3,zjyxq,bm_id,name) values"
                 "(100,4,'A#101',1,3000,2,'2024-06-05',1,null),(101,2,'101',0,0,0,null,0,'张三')");
        db->exec("insert into client_into(id,fw_id,fw_code,kh_id,zkhname,jzlx,jfdate,startdate,"
                 "istrue) values(1,100,'A#101',101,'张三','月交租',5,'2024-01-05',1)");
    }
    QString out;
    ASSERT_EQ(cli({"batch-read", "list", "--month", "202406"}, data.path(), &out), 0);
    EXPECT_EQ(out.count('\n'), 1);
    QFile sheet(data.file("sheet.csv"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("月份,房号,客户,a,b,c,d,e,f,g,h,i,j,k\n"
                "202406,A#101,张三,0,0,0,0,0,100,0,0,,5,2024-01-05\n"
                "202406,A#109,李四,0,0,0,0,0,100,0,0,,5,2024-01-05\n");
    sheet.close();
    ASSERT_EQ(cli({"batch-read", "import", data.file("sheet.csv")}, data.path()), 0);
    // Exit code 1 follows from the refused A#109 line. The output still carries A#101's bill with
    // ydfy 200, and the refusal is written to the result file.
    EXPECT_EQ(cli({"batch-read", "process"}, data.path(), &out), 1); // one line refused
    EXPECT_TRUE(out.contains("\"ydfy\":200")) << out.toStdString();
    QFile results(batch_reading::resultFile(data.path()));
    ASSERT_TRUE(results.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(results.readAll()), QStringLiteral("第2条数据：A#109无法识别"));
}

} // namespace
