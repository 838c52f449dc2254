/*
 * Checks the data module TDM on its own data folder: reading login.ini and fields.ini with their
 * defaults, making the database and its first rows on the first connect, reading cs with its
 * fallbacks, and the ways a connect can fail (a damaged file, a newer schema, a database missing
 * from a used folder). It also checks that a bad layout file or a missing region table does not
 * stop the module from working. writeFile and readFile wrap the byte helpers in UTF-8.
 */
#include "clock.h"
#include "schema.h"
#include "tdm.h"
#include "temp_data.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QString& text) {
    writeBytes(path, text.toUtf8());
}

QString readFile(const QString& path) {
    return QString::fromUtf8(readBytes(path));
}

} // namespace

TEST(TDM, MissingIniFilesReadEmptyAndGainTheHeadOffice) {
    TempData data;
    FixedClock clock(QDate(2021, 3, 5));
    TDM dm(data.path(), clock);
    // With no login.ini, glc defaults to the head office, the session takes it as its office and
    // it is written back to the file.
    EXPECT_EQ(dm.settings().login.glc, "总公司");
    EXPECT_EQ(dm.session().office, "总公司");
    EXPECT_FALSE(dm.settings().login.qxcb);
    EXPECT_TRUE(readFile(data.file("login.ini")).contains("glc=总公司"));
    EXPECT_EQ(dm.settings().fields.meterName(2), "电");
}

TEST(TDM, OnlyExactlyOneSwitchesOn) {
    TempData data;
    // Only a value of exactly "1" turns a switch on, so "true", "yes" and " 1" stay off. A line
    // without "=" is skipped and the keys after it are still read.
    writeFile(data.file("login.ini"),
              "[login1]\nqxcb=true\nis_sb=yes\nis_dz= 1\nfyx_sf=1\n"
              "is_sdbl=0\nglc=东区\nip=192.168.1.9\nbroken line without equals\n");
    writeFile(data.file("fields.ini"), "[Ffield]\nrs=生活热水\nyjname1=房屋押金\ndx3=【某公寓】\n");
    FixedClock clock(QDate(2021, 3, 5));
    TDM dm(data.path(), clock);
    const LoginIni& l = dm.settings().login;
    EXPECT_FALSE(l.qxcb);
    EXPECT_FALSE(l.isSb);
    EXPECT_FALSE(l.isDz);
    EXPECT_TRUE(l.fyxSf);
    EXPECT_FALSE(l.isSdbl);
    EXPECT_EQ(l.glc, "东区");
    EXPECT_EQ(l.ip, "192.168.1.9");
    EXPECT_EQ(dm.settings().fields.meterName(0), "生活热水");
    EXPECT_EQ(dm.settings().fields.deposit[0], "房屋押金");
    EXPECT_EQ(dm.settings().fields.smsSignature, "【某公寓】");
}

TEST(TDM, FirstConnectCreatesTheDatabaseWithItsFirstRows) {
    TempData data;
    FixedClock clock(QDate(2021, 3, 5));
    TDM dm(data.path(), clock);
    ASSERT_TRUE(dm.connect().ok);
    Database& db = *dm.db();
    EXPECT_EQ(db.scalar("select count(*) from cs").toInt(), 1);
    auto op = db.selectOne("select * from baseinfo where flag=9");
    ASSERT_TRUE(op);
    EXPECT_EQ(op->text("code"), "system");
    EXPECT_EQ(op->text("expand1"), "");
    EXPECT_TRUE(op->boolean("expand17"));
    // The first connect seeds one cs row, the "system" operator with an empty password and the
    // expand17 right, five flag-13 rows and four flag-305 rows, which is 10 baseinfo rows in all.
    EXPECT_EQ(db.scalar("select count(*) from baseinfo where flag=13").toInt(), 5);
    EXPECT_EQ(db.scalar("select count(*) from baseinfo where flag=305").toInt(), 4);
    // The id counter stands past every row, so the next record takes a new id.
    EXPECT_EQ(db.scalar("select max(id) from maxvalue where tablename='baseinfo'").toInt(),
              db.scalar("select max(id) from baseinfo").toInt());
    EXPECT_NE(dm.layoutDb(), nullptr);
    // A second connect finds the rows in place and adds none.
    ASSERT_TRUE(dm.connect().ok);
    // The count is still 1+5+4 = 10 after the second connect.
    EXPECT_EQ(dm.db()->scalar("select count(*) from baseinfo").toInt(), 10);
}

TEST(TDM, CsSettingsWithTheirDefaults) {
    struct Case {
        QVariant rs, mq;
        int leadRs, leadMq;
    };
    // An empty string, "0" and null all fall back to the leads 5 and 60; a positive value is kept.
    const Case cases[] = {
        {"", "", 5, 60},
        {"0", "0", 5, 60},
        {QVariant(), QVariant(), 5, 60},
        {"3", "30", 3, 30},
    };
    for (const Case& c : cases) {
        TempData data;
        FixedClock clock(QDate(2021, 3, 5));
        TDM dm(data.path(), clock);
        ASSERT_TRUE(dm.connect().ok);
        dm.db()->exec("update cs set rs=?, mq=?, ismoney=1, md1=100, md2=5, md3=1, comp='某公寓'",
                      {c.rs, c.mq});
        dm.readCsSettings();
        EXPECT_EQ(dm.settings().cs.rs, c.leadRs);
        EXPECT_EQ(dm.settings().cs.mq, c.leadMq);
        EXPECT_TRUE(dm.settings().cs.ismoney);
        EXPECT_FALSE(dm.settings().cs.dd3);
        EXPECT_EQ(dm.settings().cs.md2, 5);
        EXPECT_EQ(dm.settings().cs.comp, "某公寓");
    }
}

TEST(TDM, ADamagedDatabaseIsReportedNotUsed) {
    TempData data;
    // A file that is not a database fails to connect with its path in the message, leaves db()
    // null and is not reported as missing.
    writeFile(data.file("fw.db"), QString("garbage ").repeated(1000));
    FixedClock clock(QDate(2021, 3, 5));
    TDM dm(data.path(), clock);
    const Outcome o = dm.connect();
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.startsWith("连接不上数据库!\n"));
    EXPECT_TRUE(o.message.contains(data.file("fw.db"))) << o.message.toStdString();
    EXPECT_EQ(dm.db(), nullptr);
    EXPECT_FALSE(dm.databaseMissing());
}

TEST(TDM, AConnectFailureKeepsTheCaptionAndAddsItsReason) {
    TempData data;
    FixedClock clock(QDate(2021, 3, 5));
    {
        auto db = data.openDb();
        // A schema version one past kVersion makes connect refuse the database with a two-line
        // message: the caption, then the reason.
        db->exec("insert into schema_version(version) values(?)", {schema::kVersion + 1});
    }
    TDM dm(data.path(), clock);
    const QStringList lines = dm.connect().message.split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "连接不上数据库!");
    EXPECT_TRUE(lines[1].contains("新")) << lines[1].toStdString();
}

TEST(TDM, AMissingDatabaseInAUsedFolderIsNotReplacedUnasked) {
    TempData data;
    FixedClock clock(QDate(2021, 3, 5));
    {
        TDM first(data.path(), clock); // a first start: a new folder gets its database
        ASSERT_TRUE(first.connect().ok);
        EXPECT_EQ(first.db()->scalar("select code from baseinfo where flag=9").toString(),
                  "system");
    }
    // The folder moved away or the share is not mounted: login.ini is there, fw.db is not.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(data.file("fw.db") + suffix);
    TDM dm(data.path(), clock);
    const Outcome o = dm.connect();
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(dm.databaseMissing());
    EXPECT_TRUE(o.message.startsWith("连接不上数据库!\n"));
    EXPECT_TRUE(o.message.contains(QDir::toNativeSeparators(data.path())));
    EXPECT_FALSE(QFile::exists(data.file("fw.db")));
    EXPECT_TRUE(dm.newDatabaseQuestion().contains(QDir::toNativeSeparators(data.path())));

    // allowNewDatabase lets the next connect create the file.
    dm.allowNewDatabase(); // the user said yes
    ASSERT_TRUE(dm.connect().ok);
    EXPECT_FALSE(dm.databaseMissing());
}

TEST(TDM, AnEmptyDatabaseLeftByAKilledFirstStartIsMadeAgain) {
    TempData data;
    FixedClock clock(QDate(2021, 3, 5));
    writeFile(data.file("login.ini"), "[login1]\nglc=总公司\n");
    // A zero-byte fw.db is rebuilt without asking, even though login.ini is present.
    writeFile(data.file("fw.db"), "");
    TDM dm(data.path(), clock);
    ASSERT_TRUE(dm.connect().ok);
    EXPECT_EQ(dm.db()->scalar("select code from baseinfo where flag=9").toString(), "system");
}

TEST(TDM, ALayoutFileThatIsNotADatabaseOnlyTurnsLayoutsOff) {
    TempData data;
    writeFile(data.file("bd_fields.db"), QString("garbage ").repeated(1000));
    FixedClock clock(QDate(2021, 3, 5));
    TDM dm(data.path(), clock);
    // A layout file that cannot be opened gives a null layoutDb, while connect still succeeds.
    EXPECT_EQ(dm.layoutDb(), nullptr);
    EXPECT_TRUE(dm.connect().ok);
}

TEST(TDM, RegionTableFromTheDataFolderWhenNoneIsBesideTheProgram) {
    TempData data;
    FixedClock clock(QDate(2021, 3, 5));
    TDM dm(data.path(), clock);
    // With no region table in either place, loading fails. After one is written to the data
    // folder, both of its lines are read.
    EXPECT_FALSE(dm.loadRegionTable());
    writeFile(data.file("regioncode.dat"), "110000,北京市\n110100,city\n");
    ASSERT_TRUE(dm.loadRegionTable());
    EXPECT_EQ(dm.regions().size(), 2);
}
