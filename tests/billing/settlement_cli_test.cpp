/*
 * Runs the settle command line against a data directory created with init and seeded with two
 * rooms and their tenancies. Each test checks the JSON the command prints or the error text, exit
 * code and cb row count after a refusal. cli adds the command name and the data path, so each case
 * lists only its own options. open reopens the SQLite file without creating it, so bills() counts
 * what was actually stored.
 */
#include "cli_commands.h"
#include "cli_runner.h"
#include "database.h"
#include "temp_data.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using Result = CliResult;

// Two let rooms of building A (electricity 2 a unit, rent 3000, payday 5).
class CliSettle : public ::testing::Test {
protected:
    void SetUp() override {
        QString out, err;
        QTextStream o(&out), e(&err);
        // init must succeed first, because open() refuses to create the database file.
        ASSERT_EQ(runCli({"init", "--data", data.path()}, o, e), 0);
        auto db = open();
        // expand5 is the rent of 3000, z3 the electricity price of 2, and zjyxq the paid-up date
        // that makes June the month to read. Rows 101 and 201 are the tenants, with flag 2.
        db->exec("insert into baseinfo(id,flag,code,expand7,expand10,expand5,z3,zjyxq,yskye,bm_id) "
                 "values(100,4,'A#101','A',1,3000,2,'2024-06-05',0,1),"
                 "(200,4,'A#102','A',1,3000,2,'2024-06-05',0,2),"
                 "(101,2,'101',null,0,0,0,null,0,0),(201,2,'201',null,0,0,0,null,0,0)");
        db->exec("update baseinfo set name='张三' where id=101");
        db->exec("update baseinfo set name='李四' where id=201");
        db->exec("insert into client_into(id,fw_id,fw_code,kh_id,zkhname,jzlx,jfdate,startdate,"
                 "istrue) values(1,100,'A#101',101,'张三','月交租',5,'2024-01-05',1),"
                 "(2,200,'A#102',201,'李四','月交租',5,'2024-01-05',1)");
    }

    std::unique_ptr<Database> open() {
        Database::Options options;
        options.create = false;
        // create is false, so a missing file is not quietly replaced by an empty database.
        return Database::openSqlite(QDir(data.path()).filePath("fw.db"), options);
    }

    Result cli(QStringList args) {
        args.prepend("settle");
        args << "--data" << data.path();
        return runCliCaptured(args);
    }

    int bills() { return open()->scalar("select count(*) from cb").toInt(); }

    TempData data;
};

TEST_F(CliSettle, SettlesARoomAndPrintsTheBill) {
    // The four readings are cold water, hot water, electricity and gas. Electricity 100 × 2 = 200
    // in fees. Only the fourth meter is marked as replaced, with a usage of 7.
    const Result r = cli({"--room", "A#101", "--month", "202406", "--readings", "0,0,100,0",
                          "--replaced", ",,,7", "--date", "2024-06-08"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject bill = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(bill.value("thismonth").toString(), "202406");
    EXPECT_EQ(bill.value("fw_code").toString(), "A#101");
    EXPECT_DOUBLE_EQ(bill.value("df").toDouble(), 100);
    EXPECT_DOUBLE_EQ(bill.value("ydfy").toDouble(), 200);
    EXPECT_TRUE(bill.value("ismq").toInt());
    EXPECT_DOUBLE_EQ(bill.value("mqyl").toDouble(), 7);
    // 3000 rent + 200 electricity = 3200.
    EXPECT_DOUBLE_EQ(bill.value("ysje").toDouble(), 3200);
    EXPECT_EQ(bill.value("oprman_cb").toString(), "system");
    // The reading is dated on payday 5 of June, not on the --date of 2024-06-08.
    EXPECT_EQ(bill.value("cbdatetime").toString(), "2024-06-05");
}

TEST_F(CliSettle, SettlesABuildingFromAReadingsFile) {
    const QString file = QDir(data.path()).filePath("readings.csv");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each line is a room code followed by four readings. A#101 has no line and is still settled,
    // with a usage of 0.
    f.write("A#102,0,0,50,0\n");
    f.close();
    const Result r = cli({"--building", "A", "--month", "202406", "--readings-file", file});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // A building settles to one JSON line per room, here A#101 and then A#102.
    const QStringList lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    const QJsonObject second = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    EXPECT_EQ(first.value("fw_code").toString(), "A#101");
    EXPECT_DOUBLE_EQ(first.value("ydl").toDouble(), 0);
    EXPECT_EQ(second.value("fw_code").toString(), "A#102");
    EXPECT_DOUBLE_EQ(second.value("ydfy").toDouble(), 100);
}

TEST_F(CliSettle, RefusalsExitNonZeroAndWriteNothing) {
    // Stores a June bill for A#102, which the last case clashes with.
    ASSERT_EQ(cli({"--room", "A#102", "--month", "202406", "--readings", "0,0,1,0"}).code, 0);
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"--room", "A#101", "--month", "202406", "--readings", "0,0,x,0"}, "刻度须为四个数值"},
        {{"--room", "A#101", "--month", "202406", "--readings", "1,2,3"}, "刻度须为四个数值"},
        {{"--room", "B#1", "--month", "202406", "--readings", "0,0,1,0"}, "没有这个房号"},
        {{"--room", "A#101", "--readings", "0,0,1,0"}, "请输入处理日期!"},
        {{"--room", "A#101", "--month", "202312", "--readings", "0,0,1,0"},
         "抄表月份不能小于入住开始月份!"},
        // A#102 is read for June already: the whole building is refused.
        {{"--building", "A", "--month", "202406"}, "A#102: 一个房号,一个月只能抄表一次"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = cli(c.args);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // Every refusal leaves exactly the one earlier bill. A building refusal writes nothing for
        // A#101 either.
        EXPECT_EQ(bills(), 1);
    }
}

} // namespace
