/*
 * Runs the command-line entry point runCli against a fresh data directory and checks both what it
 * prints and what it leaves in the SQLite file. SetUp runs init on the temporary directory and
 * then seeds clients, rooms and four bills through a second Database handle. Each test calls cli,
 * which appends the same --data path, and reads the results back through paid or new open calls.
 */
#include "cli_commands.h"
#include "database.h"
#include "temp_data.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// What one runCli call returned: its exit code, stdout split into non-empty lines, and all of
// stderr as one text.
struct Result {
    int code;
    QStringList lines; // stdout
    QString err;
};

// Unpaid bills of A栋#101 (张三, bank account), A栋#102 (李四, cash) and
// B栋#201 (王五, cash); a paid bill of A栋#101 still ticked from elsewhere.
class CliBatch : public ::testing::Test {
protected:
    void SetUp() override {
        QString out, err;
        QTextStream o(&out), e(&err);
        // init has to succeed before any insert, because the handles below are opened with create
        // turned off.
        ASSERT_EQ(runCli({"init", "--data", data.path()}, o, e), 0);
        auto db = open();
        // expAsk expand19 holds a value, an empty string and null for the three clients; the bank
        // filter reads it.
        db->exec("insert into baseinfo(id,flag,code,name,expand19) values"
                 "(11,2,'11','张三','6222'),(12,2,'12','李四',''),(13,2,'13','王五',null)");
        db->exec("insert into baseinfo(id,flag,code,expand10,zjyxq,yskye,bm_id) values"
                 "(101,4,'A栋#101',1,'2024-06-05',30,1),(102,4,'A栋#102',1,'2024-06-05',30,2),"
                 "(201,4,'B栋#201',1,'2024-06-05',30,3)");
        // Bills 1 to 3 are unpaid with isqdtf 0. Bill 4 is already paid (isover 1) but keeps
        // isqdtf 1, which is the stale tick the first test expects batch-collect to ignore.
        db->exec("insert into cb(id,fw_id,fw_code,glc,bm_id,kh_id,lxr,zjyxq,ysje,isover,istrue,"
                 "isqdtf) values(1,101,'A栋#101','A栋',1,11,'张三','2024-07-05',900,0,1,0),"
                 "(2,102,'A栋#102','A栋',2,12,'李四','2024-07-05',800,0,1,0),"
                 "(3,201,'B栋#201','B栋',3,13,'王五','2024-07-05',700,0,1,0),"
                 "(4,101,'A栋#101','A栋',1,11,'张三','2024-06-05',900,1,1,1)");
    }

    // Opens a new handle on fw.db each time it is called, so every read comes after runCli has
    // finished.
    std::unique_ptr<Database> open() {
        Database::Options options;
        options.create = false;
        return Database::openSqlite(QDir(data.path()).filePath("fw.db"), options);
    }

    // Flushing both streams before reading makes out and err complete. SkipEmptyParts drops the
    // empty entry after the last newline, so lines.size() counts printed records.
    Result cli(QStringList args) {
        args << "--data" << data.path();
        QString out, err;
        QTextStream o(&out), e(&err);
        const int code = runCli(args, o, e);
        o.flush();
        e.flush();
        return {code, out.split('\n', Qt::SkipEmptyParts), err};
    }

    // Ids of paid bills in ascending order, joined by commas: the seed alone gives "4", and
    // collecting bill 2 gives "2,4".
    QString paid() {
        QStringList ids;
        for (const Row& r : open()->select("select id from cb where isover=1 order by id"))
            ids << r.text(0);
        return ids.join(',');
    }

    TempData data;
};

TEST_F(CliBatch, CollectsTheCashTenantsBillsOfABuildingAndPrintsThem) {
    // The building A栋 holds bills 1 and 2, and "--bank without" keeps only room 102, whose client
    // has an empty account, so exactly one JSON line is printed.
    const Result r = cli({"batch-collect", "--building", "A栋", "--bank", "without"});

    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 1);
    const QJsonObject bill = QJsonDocument::fromJson(r.lines[0].toUtf8()).object();
    EXPECT_EQ(bill.value("fw_code").toString(), "A栋#102");
    EXPECT_DOUBLE_EQ(bill.value("ssje").toDouble(), 800);
    EXPECT_EQ(bill.value("oprman_sf").toString(), "system");
    EXPECT_TRUE(r.err.contains("collected 1, skipped 0")) << r.err.toStdString();
    // The stale tick of the paid bill is not taken for a choice.
    EXPECT_EQ(paid(), "2,4");
    auto db = open();
    // Room 102 takes the bill's 2024-07-05 as its paid-up date and its balance falls from 30 to 0.
    // Room 101 keeps 30 because its bill was not chosen.
    EXPECT_EQ(db->scalar("select zjyxq||'/'||yskye from baseinfo where id=102").toString(),
              "2024-07-05/0.0");
    EXPECT_EQ(db->scalar("select yskye from baseinfo where id=101").toDouble(), 30);
}

TEST_F(CliBatch, CollectsTheBillsNamedById) {
    // Ids choose bills 1 and 3 directly, across both buildings, and each gets one output line.
    const Result r = cli({"batch-collect", "--ids", "1,3"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.lines.size(), 2);
    EXPECT_EQ(paid(), "1,3,4");
}

TEST_F(CliBatch, RefusesOptionsItCannotReadAndWritesNothing) {
    // The cases are an unknown bank value, a non-numeric id, --room given with --ids, and June
    // 31st. paid() staying "4" afterwards shows that no case changed a bill.
    for (const QStringList& args :
         {QStringList{"batch-collect", "--bank", "some"},
          QStringList{"batch-collect", "--ids", "1,x"},
          QStringList{"batch-collect", "--ids", "1", "--room", "A"},
          QStringList{"bulk-audit", "--from", "2024-06-31", "--to", "2024-07-01"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Result r = cli(args);
        EXPECT_NE(r.code, 0);
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_EQ(paid(), "4");
}

TEST_F(CliBatch, BulkAuditMarksTheRange) {
    // Gives bill 4 a processing date inside the one-day range, so bulk-audit has a row to mark.
    open()->exec("update cb set cldate='2024-06-08' where id=4");
    const Result r = cli({"bulk-audit", "--from", "2024-06-08", "--to", "2024-06-08"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.lines, QStringList{"批量审核成功！"});
    EXPECT_EQ(open()->scalar("select js_man from cb where id=4").toString(), "system");
}

} // namespace
