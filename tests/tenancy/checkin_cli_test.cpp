/*
 * Drives the checkin command of the command-line tool in-process against a data folder set up with
 * init. The folder is seeded with one address, two rooms, three clients and one payment method. A
 * successful check-in prints the tenancy as JSON and updates the room and client rows. Each
 * refusal must exit non-zero with its message on stderr and write no tenancy.
 */
#include "cli_commands.h"
#include "cli_runner.h"
#include "database.h"
#include "temp_data.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using Result = CliResult;

struct CheckinCliTest : ::testing::Test {
    TempData data;
    // Members initialise in declaration order, so this path is taken only after data, which it
    // depends on, exists.
    QString dir = data.file("office");

    void SetUp() override {
        ASSERT_EQ(run({"init"}).code, 0);
        auto db = open();
        removeStarterLists(*db);
        db->exec("insert into baseinfo(id,flag,code,expand4) values(11,16,'江南路1号','A栋')");
        db->exec("insert into baseinfo(id,flag,code,expand7,expand30,bm_id,expand5,expand4,yj1) "
                 "values(101,4,'A#101','A栋','东区',1,3000,'500',500),"
                 "(102,4,'A#102','A栋','东区',2,1800,'0',0)");
        // Room 102 starts in the state a check-in sets on room 101, which the refusal case expects
        // to be reported as already rented.
        db->exec("update baseinfo set expand10=1 where id=102");
        // Two clients share the name 李四 and differ only by id card, for the duplicate-name case.
        db->exec("insert into baseinfo(id,flag,name,expand2,expand4) values"
                 "(201,2,'张三','110101199003071234','138'),(202,2,'李四','1','139'),"
                 "(203,2,'李四','2','137')");
        db->exec("insert into baseinfo(id,flag,code) values(31,305,'现金')");
    }
    std::unique_ptr<Database> open() {
        Database::Options o;
        // With create off, a missing database fails instead of being made empty.
        o.create = false;
        return Database::openSqlite(QDir(dir).filePath("fw.db"), o);
    }
    Result run(QStringList args) {
        args << "--data" << dir;
        return runCliCaptured(args);
    }
    // Counts tenancy rows, which shows whether the refusals wrote anything.
    int tenancies() { return open()->scalar("select count(*) from client_into").toInt(); }
};

} // namespace

// The room is found from lower-case a#101, and the tenancy records the stored code A#101.
// sflx_type is the id 31 given to 现金, ls is the second reading, and without --end the end date is
// one year after the start less a day.
TEST_F(CheckinCliTest, ChecksInAndPrintsTheTenancy) {
    const Result r =
        run({"checkin",    "--room",     "a#101",      "--client",   "张三",        "--start",
             "2024-04-20", "--payday",   "5",          "--cycle",    "季度交租",    "--deposit2",
             "100",        "--received", "8000",       "--readings", "1,2.5,300,4", "--method",
             "现金",       "--date",     "2024-04-21", "--memo",     "押一付三"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject row = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(row["fw_code"].toString(), "A#101");
    EXPECT_EQ(row["zkhname"].toString(), "张三");
    EXPECT_EQ(row["startdate"].toString(), "2024-04-20");
    EXPECT_EQ(row["enddate"].toString(), "2025-04-19");
    EXPECT_EQ(row["zjyxq"].toString(), "2024-07-05");
    EXPECT_DOUBLE_EQ(row["yjfy"].toDouble(), 7600);
    EXPECT_DOUBLE_EQ(row["sbyj"].toDouble(), 600);
    EXPECT_DOUBLE_EQ(row["ysje"].toDouble(), 8200);
    EXPECT_DOUBLE_EQ(row["yskye"].toDouble(), 200);
    EXPECT_DOUBLE_EQ(row["ls"].toDouble(), 2.5);
    EXPECT_EQ(row["sflx_type"].toInt(), 31);
    EXPECT_EQ(row["kdrq"].toString(), "2024-04-21");
    EXPECT_EQ(row["memo"].toString(), "押一付三");
    auto db = open();
    const Row room = *db->selectOne("select * from baseinfo where id=101");
    EXPECT_TRUE(room.boolean("expand10"));
    EXPECT_DOUBLE_EQ(room.number("yskye"), 200);
    EXPECT_EQ(room.date("zjyxq_ys"), QDate(2024, 6, 30));
    EXPECT_EQ(db->scalar("select expand8 from baseinfo where id=201").toInt(), 101);
}

TEST_F(CheckinCliTest, RefusalsExitNonZeroAndWriteNothing) {
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"--room", "A#102", "--client", "张三"}, "A#102房号已出租,请核对!"},
        {{"--room", "A#109", "--client", "张三"}, "没有这个房号: A#109"},
        {{"--room", "A#101", "--client", "王五"}, "该客户不存在,请重新选择客户!"},
        {{"--room", "A#101", "--client-id", "999"}, "该客户不存在,请重新选择客户!"},
        {{"--room", "A#101"}, "客户名称不能为空!"},
        {{"--room", "A#101", "--client", "李四"}, "有多个同名客户"},
        {{"--room", "A#101", "--client", "张三", "--deposit1", "五百"}, "输入不正确,请输入数值型!"},
        {{"--room", "A#101", "--client", "张三", "--received", "1e20"}, "输入不正确,请输入数值型!"},
        {{"--room", "A#101", "--client", "张三", "--payday", "40"}, "输入不正确,请输入数值型!"},
        {{"--room", "A#101", "--client", "张三", "--readings", "1,2,x,4"},
         "输入不正确,请输入数值型!"},
        {{"--room", "A#101", "--client", "张三", "--start", "2024-05-02", "--end", "2024-05-01"},
         "开始日期不能大于结束日期"},
        {{"--room", "A#101", "--client", "张三", "--start", "2024-02-30"}, "日期格式不正确"},
        {{"--room", "A#101", "--client", "张三", "--cycle", "周交租"}, "收费类型不正确"},
        {{"--room", "A#101", "--client", "张三", "--method", "刷卡"}, "没有这个收费方式: 刷卡"},
    };
    // Every refusal must leave stdout empty and put its message on stderr. After all of them,
    // client_into must still be empty.
    for (const auto& c : cases) {
        const Result r = run(QStringList{"checkin"} + c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(tenancies(), 0);
    // --id-card picks client 203 out of the two named 李四 by its expand2 value 2.
    const Result li = run({"checkin", "--room", "A#101", "--client", "李四", "--id-card", "2"});
    ASSERT_EQ(li.code, 0) << li.err.toStdString();
    EXPECT_EQ(open()->scalar("select kh_id from client_into").toInt(), 203);
}
