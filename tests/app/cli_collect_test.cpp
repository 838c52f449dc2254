/*
 * Runs the collect and fee commands on a data folder of the test's own. SetUp runs init through
 * runCli, opens the new fw.db without creating it and clears the starter lists. It then seeds room
 * A#101, client 张三, payment method 现金 and two open bills whose ids are their months. cli puts the
 * command name in front and appends --data before capturing the run. value opens the file afresh
 * for each query, so each check reads what the command committed. The cases check the printed bill
 * or fee record and the room's balance and paid-up date, and that refusals leave no collected
 * bill, log row or extra bfy row.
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

class CliCollect : public ::testing::Test {
protected:
    void SetUp() override {
        QString out, err;
        QTextStream o(&out), e(&err);
        // init has to succeed first, because every later open sets options.create to false and
        // expects fw.db to exist already.
        ASSERT_EQ(runCli({"init", "--data", data.path()}, o, e), 0);
        Database::Options options;
        options.create = false;
        auto db = Database::openSqlite(QDir(data.path()).filePath("fw.db"), options);
        removeStarterLists(*db);
        // Room 100 has rent 3000 and balance yskye 0. Row 101 gets flag 2, and the update that
        // follows gives it the name 张三.
        db->exec("insert into baseinfo(id,flag,code,expand5,zjyxq,yskye) values"
                 "(100,4,'A#101',3000,'2024-06-05',0),(101,2,'101',0,null,0)");
        db->exec("update baseinfo set name='张三' where id=101");
        db->exec("insert into baseinfo(id,flag,code) values(102,305,'现金')");
        db->exec("insert into client_into(id,fw_id,fw_code,kh_id,zkhname,jzlx,jfdate,istrue) "
                 "values(1,100,'A#101',101,'张三','月交租',5,1)");
        // Each bill's id is its month as a number, 202406 or 202407. June's bill is paid up to
        // 2024-07-05 and July's to 2024-08-30. The first case relies on that 30th.
        for (const char* month : {"202406", "202407"})
            db->exec("insert into cb(id,fw_id,fw_code,lxr,thismonth,zjyxq,ysje,zj,ssje,isover,"
                     "istrue) values(?,100,'A#101','张三',?,?,1000,1000,1000,0,1)",
                     {QString(month).toLongLong(), month,
                      QString(month) == "202406" ? "2024-07-05" : "2024-08-30"});
    }

    // args is taken by value, so the command name and --data are added without touching the
    // caller's list.
    Result cli(QStringList args, const QString& command = "collect") {
        args.prepend(command);
        args << "--data" << data.path();
        return runCliCaptured(args);
    }

    // A new connection is opened for every query, so nothing held open from SetUp hides what a
    // command wrote.
    QVariant value(const QString& sql) {
        Database::Options options;
        options.create = false;
        return Database::openSqlite(QDir(data.path()).filePath("fw.db"), options)->scalar(sql);
    }

    TempData data;
};

TEST_F(CliCollect, CollectsTheRoomsBillOfTheMonthAndPrintsIt) {
    // The June bill is due 1000 and paid 900. The bill records ssje 900, yskye 100 (that is, 1000
    // − 900), sflx_type 102 for 现金 and operator 'system'. The room's balance becomes 100 and its
    // paid-up date moves to the bill's 2024-07-05.
    const Result r = cli({"--room", "A#101", "--month", "202406", "--amount", "900", "--date",
                          "2024-06-08", "--method", "现金", "--memo", "转账"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject bill = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(bill.value("id").toInteger(), 202406);
    EXPECT_TRUE(bill.value("isover").toInt());
    EXPECT_DOUBLE_EQ(bill.value("ssje").toDouble(), 900);
    EXPECT_DOUBLE_EQ(bill.value("yskye").toDouble(), 100);
    EXPECT_EQ(bill.value("cldate").toString(), "2024-06-08");
    EXPECT_EQ(bill.value("sflx_type").toInteger(), 102);
    EXPECT_EQ(bill.value("oprman_sf").toString(), "system");
    EXPECT_DOUBLE_EQ(value("select yskye from baseinfo where id=100").toDouble(), 100);
    EXPECT_EQ(value("select zjyxq from baseinfo where id=100").toString(), "2024-07-05");

    // The other bill by its id: paid up to the 30th, so the payday becomes the month's end.
    ASSERT_EQ(cli({"--bill", "202407", "--amount", "1000"}).code, 0);
    // July's bill is found by its id alone, without --room or --month, and after it is paid the
    // tenancy's jfdate reads 0 rather than 30.
    EXPECT_EQ(value("select jfdate from client_into where id=1").toInt(), 0);
}

TEST_F(CliCollect, RefusalsExitNonZeroWithTheMessageAndWriteNothing) {
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"--bill", "202406", "--amount", "abc"}, "输入不正确,请输入数值型!"},
        {{"--bill", "202406"}, "输入不正确,请输入数值型!"},
        {{"--room", "A#101", "--amount", "1"}, "请用 --month 指定月份"},
        {{"--room", "B#1", "--amount", "1"}, "没有可收费的抄表记录!"},
        {{"--bill", "9", "--amount", "1"}, "没有可收费的抄表记录!"},
        {{"--bill", "202406", "--amount", "1", "--method", "支票"}, "没有该收费方式"},
        {{"--bill", "202406", "--amount", "1", "--date", "2024-13-01"}, "日期不正确"},
        {{"--amount", "1"}, "--room"},
    };
    for (const auto& c : cases) {
        const Result r = cli(c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // After every refusal no bill is collected and log1 has no '租户交钱' row.
    EXPECT_EQ(value("select count(*) from cb where isover=1").toInt(), 0);
    EXPECT_EQ(value("select count(*) from log1 where gn='租户交钱'").toInt(), 0);
}

TEST_F(CliCollect, FeeCollectsTheBalanceAndTheItemsOfARentedRoom) {
    {
        // The room is marked let with a balance of 350 on a short-lived connection, which is
        // closed at the end of the block before the command runs.
        Database::Options options;
        options.create = false;
        Database::openSqlite(QDir(data.path()).filePath("fw.db"), options)
            ->exec("update baseinfo set expand10=1, yskye=350 where id=100");
    }
    // The fee takes --yj 1000 and --received 1000. The record shows the earlier balance 350 as
    // up_yskye and a total hj of 1000, the client 张三 and the date as expand9, and the room's
    // balance stays at 350.
    const Result r = cli(
        {"--room", "A#101", "--yj", "1000", "--received", "1000", "--date", "2024-06-09"}, "fee");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_TRUE(doc.value("dj_h").toString().startsWith("Bfd"));
    EXPECT_DOUBLE_EQ(doc.value("up_yskye").toDouble(), 350);
    EXPECT_DOUBLE_EQ(doc.value("hj").toDouble(), 1000);
    EXPECT_DOUBLE_EQ(doc.value("yskye").toDouble(), 350);
    EXPECT_EQ(doc.value("khname").toString(), "张三");
    EXPECT_EQ(doc.value("expand9").toString(), "2024-06-09");
    EXPECT_DOUBLE_EQ(value("select yskye from baseinfo where id=100").toDouble(), 350);

    // Without --received the whole amount due is taken.
    ASSERT_EQ(cli({"--room", "A#101", "--fwzj", "100"}, "fee").code, 0);
    // No --received is given, so the whole amount due is taken: the 100 of --fwzj plus the 350
    // balance, which brings the balance from 350 to 0.
    EXPECT_DOUBLE_EQ(value("select yskye from baseinfo where id=100").toDouble(), 0);

    const struct {
        QStringList args;
        QString message;
    } refusals[] = {{{"--room", "B#9"}, "没有该房号"},
                    {{"--room", "A#101", "--yj", "x"}, "输入不正确,请输入数值型!"},
                    {{"--room", "A#101", "--balance", "350"}, "该房号的结余已被其他操作改为0.00"},
                    {{}, "请选择房号！"}};
    for (const auto& c : refusals) {
        const Result refused = cli(c.args, "fee");
        EXPECT_NE(refused.code, 0);
        EXPECT_TRUE(refused.err.contains(c.message)) << refused.err.toStdString();
    }
    // Only the two fees that went through wrote bfy rows, so the four refusals added none.
    EXPECT_EQ(value("select count(*) from bfy").toInt(), 2);
    // The balance the caller saw, when it still is the room's.
    ASSERT_EQ(cli({"--room", "A#101", "--fwzj", "10", "--balance", "0"}, "fee").code, 0);
    // The last fee passed --balance 0, which matches the room's current balance, so it went
    // through and the balance is still 0.
    EXPECT_DOUBLE_EQ(value("select yskye from baseinfo where id=100").toDouble(), 0);
}

} // namespace
