/*
 * Runs the checkout command line through runCliCaptured against a data folder made by init and
 * filled with the sample room. Each test checks the exit code and either the JSON row printed on
 * success or the message on the error stream. It then reopens the database file to confirm what
 * was or was not written.
 */
#include "checkout_fixture.h"
#include "cli_commands.h"
#include "cli_runner.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Ran = CliResult;

struct CliCheckoutTest : ::testing::Test {
    TempData data;
    // The data folder lives inside the temporary area, and init creates fw.db in it.
    QString dir = data.file("office");

    void SetUp() override {
        ASSERT_EQ(cli({"init"}).code, 0);
        auto db = open();
        removeStarterLists(*db);
        addRentedRoom(*db);
    }
    std::unique_ptr<Database> open() {
        Database::Options o;
        // Opened with create off, so the tests read the database that init made.
        o.create = false;
        return Database::openSqlite(QDir(dir).filePath("fw.db"), o);
    }
    Ran cli(QStringList args) {
        // --data and its folder go right after the command name, before the command's own options.
        args.insert(1, "--data");
        args.insert(2, dir);
        return runCliCaptured(args);
    }
};

} // namespace

// The method name 现金 resolves to the id of the flag-305 row. The second fee lands in swf and the
// fourth charge in mqfy.
TEST_F(CliCheckoutTest, ChecksOutAndPrintsTheRow) {
    open()->exec("insert into baseinfo(id,flag,code) values(305,305,'现金')");
    const Ran r = cli({"checkout", "--room", "A#101", "--readings", "110,210,310,410", "--rent-due",
                       "1500", "--penalty", "100", "--fees", "20,5", "--charges", "20,30,10,0.5",
                       "--date", "2021-06-10", "--method", "现金", "--memo", "到期退租"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject row = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(row.value("fw_code").toString(), "A#101");
    EXPECT_EQ(row.value("lxr").toString(), "王五");
    EXPECT_EQ(row.value("tfdate").toString(), "2021-06-10");
    EXPECT_EQ(row.value("rskd").toDouble(), 110);
    EXPECT_EQ(row.value("mqfy").toDouble(), 0.5);
    EXPECT_EQ(row.value("swf").toDouble(), 5);
    EXPECT_EQ(row.value("sflx_type").toInt(), 305);
    // 2000 - 1500 - 100 - 25 - 60.5
    EXPECT_EQ(row.value("tfje").toDouble(), 314.5);
    // The command line writes system as kdr.
    EXPECT_EQ(row.value("kdr").toString(), "system");
    EXPECT_EQ(row.value("memo").toString(), "到期退租");
    EXPECT_FALSE(open()->scalar("select istrue from client_into where id=1").toBool());
    EXPECT_FALSE(open()->scalar("select expand10 from baseinfo where id=10").toBool());
}

// The readings default to the previous ones, so every usage and charge is zero and the refund is
// the single 1000 deposit.
TEST_F(CliCheckoutTest, DefaultsAreThePreviousReadingsAndTheComputedCharges) {
    const Ran r = cli({"checkout", "--room", "A#101", "--deposits", "1000,0,0,0"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject row = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(row.value("lskd").toDouble(), 200);
    EXPECT_EQ(row.value("lsfy").toDouble(), 0);
    EXPECT_EQ(row.value("yj").toDouble(), 1000);
    EXPECT_EQ(row.value("tfje").toDouble(), 1000);
}

TEST_F(CliCheckoutTest, RefusalsExitNonZeroWithTheMessageAndWriteNothing) {
    struct Case {
        QStringList args;
        QString message;
    };
    const QList<Case> cases = {
        {{"checkout", "--room", "A#101", "--rent-due", "12a"}, "输入不正确,请输入数值型!"},
        {{"checkout", "--room", "A#101", "--charges", "1,2,x,4"}, "输入不正确,请输入数值型!"},
        {{"checkout", "--room", "A#101", "--readings", "90,200,300,400"},
         "热水现刻度不能小于前刻度!"},
        {{"checkout", "--room", "A#101", "--readings", "110,210"},
         "--readings 需要4个以逗号分隔的数值"},
        {{"checkout", "--room", "B#9"}, "没有该房号：B#9"},
        {{"checkout", "--room", "A#101", "--date", "2021-02-30"},
         "日期格式不正确,请输入 yyyy-MM-dd：2021-02-30"},
        {{"checkout", "--room", "A#101", "--method", "支票"}, "没有该收费方式：支票"},
    };
    // Each bad argument is refused before anything is written.
    for (const Case& c : cases) {
        const Ran r = cli(c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err.trimmed(), c.message);
        EXPECT_EQ(open()->scalar("select count(*) from tf").toInt(), 0);
    }

    // An unpaid cb row refuses the checkout with its own message.
    open()->exec("insert into cb(id,fw_id,istrue,isover) values(1,10,1,0)");
    Ran unpaid = cli({"checkout", "--room", "A#101"});
    EXPECT_NE(unpaid.code, 0);
    EXPECT_EQ(unpaid.err.trimmed(),
              "该房有抄表未收费的记录,请先进行收费处理或者删除抄表,再进行退房!");

    open()->exec("delete from cb");
    // After one successful checkout the room is vacant, so a second checkout is refused and tf
    // keeps one row.
    ASSERT_EQ(cli({"checkout", "--room", "A#101"}).code, 0);
    Ran vacant = cli({"checkout", "--room", "A#101"});
    EXPECT_NE(vacant.code, 0);
    EXPECT_EQ(vacant.err.trimmed(), "A#101房号还没出租，请核对!");
    EXPECT_EQ(open()->scalar("select count(*) from tf").toInt(), 1);
}
