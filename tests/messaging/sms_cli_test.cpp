/*
 * Drives the sms-notices command end to end. Each test gets a data directory made by the init
 * command, a login.ini that points the gateway URL at a local FakeGateway, a fields.ini text
 * fragment and four bills. It then runs the command and reads its stdout as one JSON object per
 * line.
 */
#include "cli_commands.h"
#include "database.h"
#include "fake_gateway.h"
#include "temp_data.h"
#include "util/ini_file.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

struct Result {
    int code;
    QStringList lines;
    QString err;
};

class CliSmsNotices : public ::testing::Test {
protected:
    void SetUp() override {
        QString out, err;
        QTextStream o(&out), e(&err);
        // A failed init is a fatal failure in SetUp, which stops the test before its body runs.
        ASSERT_EQ(runCli({"init", "--data", data.path()}, o, e), 0);
        util::writeIni(data.file("login.ini"), "login1", "sms_url", fake.base().toString());
        util::writeIni(data.file("fields.ini"), "Ffield", "dx1", "，应交");
        auto db = open();
        // Bills 1 and 4 share room A#101 in different months, bill 2 has no phone, and bill 3 is
        // in building B.
        db->exec(
            "insert into cb(id,thismonth,glc,fw_code,lxr,lxdh,ysje,cb_update,zjyxq,isover,"
            "istrue) values"
            "(1,'202406','A','A#101','张三','13800000001',3150,'2024-06-06','2024-07-05',0,1),"
            "(2,'202406','A','A#102','李四','',3000,'2024-06-06','2024-07-05',0,1),"
            "(3,'202406','B','B#201','王五','13800000003',2800,'2024-06-06','2024-07-05',0,1),"
            "(4,'202405','A','A#101','张三','13800000001',3100,'2024-05-06','2024-06-05',1,1)");
    }
    std::unique_ptr<Database> open() {
        Database::Options options;
        options.create = false;
        return Database::openSqlite(QDir(data.path()).filePath("fw.db"), options);
    }
    // The streams are flushed before the strings are read; empty lines are dropped, so a trailing
    // newline adds no entry.
    Result cli(QStringList args) {
        args.prepend("sms-notices");
        args << "--data" << data.path();
        QString out, err;
        QTextStream o(&out), e(&err);
        const int code = runCli(args, o, e);
        o.flush();
        e.flush();
        return {code, out.split('\n', Qt::SkipEmptyParts), err};
    }
    // A line that is not a JSON object gives an empty object, whose values read as empty strings.
    static QJsonObject json(const QString& line) {
        return QJsonDocument::fromJson(line.toUtf8()).object();
    }

    TempData data;
    FakeGateway fake;
};

TEST_F(CliSmsNotices, ADryRunListsTheNoticesAndSendsNothing) {
    const Result r = cli({"--building", "A", "--dry-run"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 2);
    // The fields.ini fragment sits just before the amount in the text.
    EXPECT_EQ(json(r.lines[0]).value("text").toString(),
              QStringLiteral("A#101张三你好,2024-06-06至2024-07-05，应交3150元,"));
    EXPECT_EQ(json(r.lines[0]).value("result").toString(), "dry-run");
    EXPECT_EQ(json(r.lines[1]).value("result").toString(),
              QStringLiteral("房号：A#102联系电话为空，不发送"));
    // A dry run makes no gateway request.
    EXPECT_EQ(fake.requests(), 0);
}

TEST_F(CliSmsNotices, SendsAndRecordsWhatTheGatewayAccepted) {
    // Without --login or the password variable, the command exits with 2.
    EXPECT_EQ(cli({"--corp", "1001"}).code, 2);
    qputenv("LUANQISHE_SMS_PASSWORD", "secret");
    const Result r = cli({"--corp", "1001", "--login", "landlord", "--room", "101"});
    // Unset at once so the password does not carry into later tests.
    qunsetenv("LUANQISHE_SMS_PASSWORD");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 1);
    EXPECT_EQ(fake.requests(), 1);
    EXPECT_TRUE(fake.lastBody().contains("&Password=secret&"));
    auto db = open();
    // An accepted send leaves one dx row, raises the bill's otherfy_dq to 1 and writes one log1
    // row.
    EXPECT_EQ(db->scalar("select count(*) from dx where fw_code='A#101'").toInt(), 1);
    EXPECT_EQ(db->scalar("select otherfy_dq from cb where id=1").toInt(), 1);
    EXPECT_EQ(db->scalar("select count(*) from log1 where dz='短信'").toInt(), 1);
}

} // namespace
