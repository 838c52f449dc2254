/*
 * Exercises the folder-level jobs of the command line, each as its own runCliCaptured call on a
 * TempData folder: init, housekeeping, backup and restore. Between runs the cases open fw.db
 * directly with Database::openSqlite to seed or inspect rows. They compare raw file bytes with
 * readBytes to show that a refused command left the database untouched. A restore must leave the
 * backup's rows live and keep the database it replaced as a generation listed by RestoreJob. While
 * the test holds the folder's FolderLock, every writing command ends with code 2 and writes
 * nothing.
 */
#include "backup_seal.h"
#include "backup_service.h"
#include "cli_commands.h"
#include "cli_runner.h"
#include "database.h"
#include "folder_lock.h"
#include "restore_job.h"
#include "schema.h"
#include "temp_data.h"
#include "util/ini_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using CliRun = CliResult;

CliRun cli(const QStringList& args) {
    return runCliCaptured(args);
}

} // namespace

TEST(Cli, InitCreatesEveryTableAndTheIniFiles) {
    TempData data;
    const QString dir = data.file("office");
    const CliRun r = cli({"init", "--data", dir});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    Database::Options o;
    o.create = false;
    auto db = Database::openSqlite(QDir(dir).filePath("fw.db"), o);
    // Every table that schema::tables lists must exist with exactly its defined number of columns,
    // so a missing or extra column fails and names the table.
    for (const TableDef& t : schema::tables())
        EXPECT_EQ(db->columns(t.name).size(), static_cast<int>(t.columns.size()))
            << t.name.toStdString();
    // init also writes a flag 9 row whose code is 'system', and leaves bd_fields.db, login.ini and
    // fields.ini in the folder.
    EXPECT_EQ(db->scalar("select code from baseinfo where flag=9").toString(), "system");
    EXPECT_TRUE(QFile::exists(QDir(dir).filePath("bd_fields.db")));
    EXPECT_TRUE(QFile::exists(QDir(dir).filePath("login.ini")));
    EXPECT_TRUE(QFile::exists(QDir(dir).filePath("fields.ini")));
}

TEST(Cli, RefusalsEndNonZeroAndCreateNothing) {
    TempData data;
    // A folder that already holds a database is left alone.
    ASSERT_EQ(cli({"init", "--data", data.path()}).code, 0);
    // The second init on a folder that already holds fw.db is refused with a message on stderr.
    const CliRun again = cli({"init", "--data", data.path()});
    EXPECT_NE(again.code, 0);
    EXPECT_FALSE(again.err.isEmpty());

    // A path under a file cannot become a folder.
    QFile blocker(data.file("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // 'file/sub' lies under a plain file, so the folder cannot be made and init must fail with a
    // message.
    const CliRun blocked = cli({"init", "--data", data.file("file/sub")});
    EXPECT_NE(blocked.code, 0);
    EXPECT_FALSE(blocked.err.isEmpty());

    // A file that is not a database, and a database of a newer schema.
    const QString bad = data.file("bad");
    QDir().mkpath(bad);
    QFile f(QDir(bad).filePath("fw.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds 7500 bytes of repeated text, so it is not empty but is not an SQLite database
    // either. housekeeping reports '连接不上数据库'.
    f.write(QByteArray("not a database ").repeated(500));
    f.close();
    const CliRun notDb = cli({"housekeeping", "--data", bad});
    EXPECT_NE(notDb.code, 0);
    EXPECT_TRUE(notDb.err.contains("连接不上数据库"));

    const QString newer = data.file("newer");
    ASSERT_EQ(cli({"init", "--data", newer}).code, 0);
    {
        auto db = Database::openSqlite(QDir(newer).filePath("fw.db"), {});
        // A schema_version row of schema::kVersion + 1 makes the file newer than this build, and
        // housekeeping refuses it with a message containing '新'.
        db->exec("insert into schema_version(version) values(?)", {schema::kVersion + 1});
    }
    const CliRun tooNew = cli({"housekeeping", "--data", newer});
    EXPECT_NE(tooNew.code, 0);
    EXPECT_TRUE(tooNew.err.contains("新"));

    // A missing folder is refused and, unlike with init, housekeeping leaves it uncreated.
    EXPECT_NE(cli({"housekeeping", "--data", data.file("nothing-here")}).code, 0);
    EXPECT_FALSE(QDir(data.file("nothing-here")).exists());
    // An unknown command and an init without --data both fail.
    EXPECT_NE(cli({"frobnicate", "--data", data.path()}).code, 0);
    EXPECT_NE(cli({"init"}).code, 0);
}

TEST(Cli, HousekeepingRepairsAndPrintsTheCounters) {
    TempData data;
    ASSERT_EQ(cli({"init", "--data", data.path()}).code, 0);
    {
        auto db = Database::openSqlite(data.file("fw.db"), {});
        // Row 50 is a vacant room with a leftover balance of 12. Row 51 is a room with an empty
        // code.
        db->exec("insert into baseinfo(id,flag,code,expand10,yskye) "
                 "values(50,4,'A#1',0,12),(51,4,'',0,0)");
    }
    const CliRun r = cli({"housekeeping", "--data", data.path()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // After housekeeping only row 50 remains as a room, and it is counted as the one vacant room
    // with no arrears alarm.
    EXPECT_TRUE(r.out.contains("空房数：1"));
    EXPECT_TRUE(r.out.contains("欠费报警：0"));
    auto db = Database::openSqlite(data.file("fw.db"), {});
    EXPECT_EQ(db->scalar("select count(*) from baseinfo where flag=4").toInt(), 1);
    // Row 50's balance is reset to 0, and maxvalue records 51 as the highest baseinfo id, even
    // though row 51 itself was removed.
    EXPECT_EQ(db->scalar("select yskye from baseinfo where id=50").toDouble(), 0.0);
    EXPECT_EQ(db->scalar("select max(id) from maxvalue where tablename='baseinfo'").toInt(), 51);
}

namespace {

// Reads the codes of the flag 2 rows in id order. The restore cases compare these lists before and
// after.
QStringList clientCodes(const QString& dbFile) {
    Database::Options o;
    o.create = false;
    auto db = Database::openSqlite(dbFile, o);
    QStringList codes;
    for (const Row& r : db->select("select code from baseinfo where flag=2 order by id"))
        codes << r.text("code");
    return codes;
}

} // namespace

TEST(Cli, BackupAndRestoreRoundTrip) {
    TempData data;
    const QString dir = data.file("office");
    ASSERT_EQ(cli({"init", "--data", dir}).code, 0);
    const QString live = QDir(dir).filePath("fw.db");
    auto db = Database::openSqlite(live, {}); // the program is working meanwhile
    db->exec("insert into baseinfo(id,flag,code) values(100,2,'张三')");

    // --to is given without an extension, and the printed file name ends in '.jbk'.
    const CliRun saved = cli({"backup", "--data", dir, "--to", data.file("2024年3月")});
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    EXPECT_TRUE(saved.out.contains("2024年3月.jbk"));
    // 李四 is added after the backup was taken, so the restore must drop it again.
    db->exec("insert into baseinfo(id,flag,code) values(101,2,'李四')");
    // The test's own connection is closed before the restore replaces the file.
    db.reset();

    const CliRun restored = cli({"restore", "--data", dir, "--from", data.file("2024年3月.jbk")});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    EXPECT_EQ(clientCodes(live), QStringList{"张三"});
    // Exactly one earlier generation is kept, and it holds both 张三 and 李四, which is the state the
    // restore replaced.
    ASSERT_EQ(RestoreJob::generations(live).size(), 1);
    EXPECT_EQ(clientCodes(RestoreJob::generations(live).first()), (QStringList{"张三", "李四"}));

    // A fresh folder can be filled from a backup.
    const QString fresh = data.file("fresh");
    QDir().mkpath(fresh);
    // A folder that has never been through init is filled directly from the backup and ends up
    // holding only 张三.
    ASSERT_EQ(cli({"restore", "--data", fresh, "--from", data.file("2024年3月.jbk")}).code, 0);
    EXPECT_EQ(clientCodes(QDir(fresh).filePath("fw.db")), QStringList{"张三"});
}

TEST(Cli, RefusedBackupOrRestoreEndsNonZeroAndLeavesTheDatabase) {
    TempData data;
    ASSERT_EQ(cli({"init", "--data", data.path()}).code, 0);
    const QString live = data.file("fw.db");
    ASSERT_EQ(cli({"backup", "--data", data.path(), "--to", data.file("a.jbk")}).code, 0);
    // The bytes of a good backup are kept so that a.jbk can be checked as unchanged later and so
    // half of them can make the cut file.
    const QByteArray backup = readBytes(data.file("a.jbk"));

    QFile text(data.file("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // 3900 bytes of text: not empty, but not a backup.
    text.write(QByteArray("not a backup\n").repeated(300));
    text.close();
    QFile cut(data.file("cut.jbk"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first half of a good backup, so the file starts like a backup but is cut short.
    cut.write(backup.left(backup.size() / 2));
    cut.close();

    const QByteArray before = readBytes(live);
    // The target a.txt is refused with '该文件已经存在' even though only a.jbk was written before, and
    // a.jbk keeps its bytes.
    const CliRun existing = cli({"backup", "--data", data.path(), "--to", data.file("a.txt")});
    EXPECT_NE(existing.code, 0);
    EXPECT_TRUE(existing.err.contains("该文件已经存在"));
    EXPECT_EQ(readBytes(data.file("a.jbk")), backup);
    for (const QString& bad : {data.file("notes.txt"), data.file("cut.jbk")}) {
        const CliRun r = cli({"restore", "--data", data.path(), "--from", bad});
        EXPECT_NE(r.code, 0) << bad.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // After both bad restores the live file is byte-for-byte the same and no generation was made.
    EXPECT_EQ(readBytes(live), before);
    EXPECT_TRUE(RestoreJob::generations(live).isEmpty());
    // backup without --to, restore without --from, and a backup from a folder that does not exist
    // all fail.
    EXPECT_NE(cli({"backup", "--data", data.path()}).code, 0);
    EXPECT_NE(cli({"restore", "--data", data.path()}).code, 0);
    EXPECT_NE(cli({"backup", "--data", data.file("nowhere"), "--to", data.file("b.jbk")}).code, 0);
}

TEST(Cli, BackupIntoAFolderGetsADatedNameAndChineseMessages) {
    TempData data;
    const QString dir = data.file("office");
    ASSERT_EQ(cli({"init", "--data", dir}).code, 0);
    QDir().mkpath(data.file("usb"));
    // A trailing slash makes --to a folder. Exactly one file appears there, with a name beginning
    // '数据备份' and ending '.jbk', and checkBackupFile accepts it.
    const CliRun saved = cli({"backup", "--data", dir, "--to", data.file("usb") + "/"});
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    const QStringList files = QDir(data.file("usb")).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith("数据备份")) << files.first().toStdString();
    EXPECT_TRUE(files.first().endsWith(".jbk"));
    EXPECT_TRUE(checkBackupFile(QDir(data.file("usb")).filePath(files.first())).ok);

    // Four or more Latin letters in a row count as English text. The data path is removed from the
    // message first, so the temporary folder's name cannot match.
    static const QRegularExpression english("[A-Za-z]{4,}");
    // A missing folder and a file inside a missing folder both give '备份文件夹不存在'.
    for (const QString& to : {data.file("没有的文件夹") + "/", data.file("没有的文件夹/a.jbk")}) {
        const CliRun r = cli({"backup", "--data", dir, "--to", to});
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.err.contains("备份文件夹不存在")) << r.err.toStdString();
        EXPECT_FALSE(QString(r.err).remove(data.path()).contains(english)) << r.err.toStdString();
    }
}

TEST(Cli, NothingWritesWhileTheProgramHoldsTheFolder) {
    TempData data;
    const QString dir = data.file("office");
    ASSERT_EQ(cli({"init", "--data", dir}).code, 0);
    ASSERT_EQ(cli({"backup", "--data", dir, "--to", data.file("a.jbk")}).code, 0);
    const QByteArray before = readBytes(QDir(dir).filePath("fw.db"));

    // The test takes the folder's lock the way a running program would.
    FolderLock program(dir);
    ASSERT_TRUE(program.acquire().ok);
    const QStringList commands[] = {
        {"restore", "--data", dir, "--from", data.file("a.jbk")},
        {"backup", "--data", dir, "--to", data.file("b.jbk")},
        {"housekeeping", "--data", dir},
    };
    for (const QStringList& args : commands) {
        const CliRun r = cli(args);
        // Each of restore, backup and housekeeping exits with 2 and names the folder in its
        // message. The database bytes stay the same and b.jbk is never made.
        EXPECT_EQ(r.code, 2) << args.first().toStdString();
        EXPECT_TRUE(r.err.contains("正被另一个栾栖舍程序使用")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(dir)) << r.err.toStdString();
    }
    EXPECT_EQ(readBytes(QDir(dir).filePath("fw.db")), before);
    EXPECT_FALSE(QFile::exists(data.file("b.jbk")));
    // Deleting the lock file does not let a command past the running program.
    ASSERT_TRUE(QFile::remove(QDir(dir).filePath(FolderLock::fileName())));
    const CliRun afterDelete = cli({"restore", "--data", dir, "--from", data.file("a.jbk")});
    EXPECT_EQ(afterDelete.code, 2) << afterDelete.out.toStdString();
    EXPECT_EQ(readBytes(QDir(dir).filePath("fw.db")), before);
    // Once the lock is released, the same restore that was refused goes through.
    program.release();
    EXPECT_EQ(cli({"restore", "--data", dir, "--from", data.file("a.jbk")}).code, 0);
}

TEST(Cli, AKilledFirstStartIsDoneAgain) {
    TempData data;
    const QString tableLess = data.file("table-less.db");
    // An SQLite file with user_version set but no tables.
    Database::openSqlite(tableLess, {})->exec("PRAGMA user_version=1");
    // Two leftovers of a first start killed before seeding: an empty fw.db and a table-less one.
    // init must finish the job on either and write the 'system' row.
    const std::pair<const char*, QByteArray> leftovers[] = {
        {"empty", QByteArray()},
        {"table-less", readBytes(tableLess)},
    };
    for (const auto& [name, bytes] : leftovers) {
        const QString dir = data.file(name);
        QDir().mkpath(dir);
        writeBytes(QDir(dir).filePath("fw.db"), bytes);
        const CliRun r = cli({"init", "--data", dir});
        ASSERT_EQ(r.code, 0) << name << ": " << r.err.toStdString();
        Database::Options o;
        o.create = false;
        auto db = Database::openSqlite(QDir(dir).filePath("fw.db"), o);
        EXPECT_EQ(db->scalar("select code from baseinfo where flag=9").toString(), "system");
    }
}

TEST(Cli, AutomaticBackupForCron) {
    TempData data;
    const QString dir = data.file("office");
    ASSERT_EQ(cli({"init", "--data", dir}).code, 0);
    // --auto needs no --to. The file is written to the folder's backup directory under a name
    // matching auto-*.jbk, and it must restore.
    const CliRun r = cli({"backup", "--auto", "--data", dir});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("自动备份成功!"));
    const QStringList made = QDir(QDir(dir).filePath("backup")).entryList({"auto-*.jbk"});
    ASSERT_EQ(made.size(), 1);
    const QString file = QDir(QDir(dir).filePath("backup")).filePath(made.first());
    const CliRun restored = cli({"restore", "--data", dir, "--from", file});
    EXPECT_EQ(restored.code, 0) << restored.err.toStdString();
}

TEST(Cli, APlainDatabaseFileIsRestoredOnlyWhenAskedForByName) {
    TempData data;
    const QString dir = data.file("office");
    ASSERT_EQ(cli({"init", "--data", dir}).code, 0);
    ASSERT_EQ(cli({"backup", "--data", dir, "--to", data.file("a.jbk")}).code, 0);
    const QString plain = data.file("copy.db");
    // Chopping seal::kSize bytes off a backup leaves a plain database file without its seal.
    writeBytes(plain, readBytes(data.file("a.jbk")).chopped(seal::kSize));
    {
        auto db = Database::openSqlite(QDir(dir).filePath("fw.db"), {false, true, {}});
        // 张三 is added after the backup, so a restore from the plain copy should leave no clients.
        db->exec("insert into baseinfo(id,flag,code) values(100,2,'张三')");
    }
    const QByteArray before = readBytes(QDir(dir).filePath("fw.db"));

    // Without --unsealed the plain file is refused with code 2. The message gives '没有校验码', the
    // file time, '客户 0' and the --unsealed option, and the live bytes are untouched.
    const CliRun refused = cli({"restore", "--data", dir, "--from", plain});
    EXPECT_EQ(refused.code, 2);
    for (const char* fact : {"没有校验码", "文件时间", "客户 0", "--unsealed"})
        EXPECT_TRUE(refused.err.contains(QString::fromUtf8(fact))) << refused.err.toStdString();
    EXPECT_EQ(readBytes(QDir(dir).filePath("fw.db")), before);

    // With --unsealed the file is restored, stderr still carries '没有校验码', and the client count
    // falls to 0.
    const CliRun restored = cli({"restore", "--data", dir, "--from", plain, "--unsealed"});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    EXPECT_TRUE(restored.err.contains("没有校验码")) << restored.err.toStdString();
    auto db = Database::openSqlite(QDir(dir).filePath("fw.db"), {false, true, {}});
    EXPECT_EQ(db->scalar("select count(*) from baseinfo where flag=2").toInt(), 0);
}

TEST(Cli, InitWritesEverySettingAtItsDefault) {
    TempData data;
    const QString dir = data.file("office");
    ASSERT_EQ(cli({"init", "--data", dir}).code, 0);
    const QString login = QDir(dir).filePath("login.ini");
    // Each of these login1 keys must read back at its default after init.
    const std::pair<const char*, QString> switches[] = {
        {"glc", QStringLiteral("总公司")},
        {"qxcb", "0"},
        {"ts_dy1", "0"},
        {"is_sb", "0"},
        {"is_dz", "0"},
        {"fyx_sf", "0"},
        {"is_sdbl", "0"},
    };
    for (const auto& [key, value] : switches)
        EXPECT_EQ(util::readIni(login, "login1", key), value) << key;
    const QString fields = QString::fromUtf8(readBytes(QDir(dir).filePath("fields.ini")));
    // fields.ini must contain each of these keys.
    for (const char* key : {"field0=", "field6=", "yjname4=", "sb20=", "dx3="})
        EXPECT_TRUE(fields.contains(QLatin1String(key))) << key;

    auto db = Database::openSqlite(QDir(dir).filePath("fw.db"), {false, true, {}});
    // The single cs row holds rs 5, mq 60 and 0 for each of the ten other prices listed.
    const Row cs = *db->selectOne("select * from cs");
    EXPECT_EQ(cs.text("rs"), "5");
    EXPECT_EQ(cs.text("mq"), "60");
    for (const char* price : {"ls", "df", "rs2", "ls2", "df2", "mq2", "rs3", "ls3", "df3", "mq3"})
        EXPECT_EQ(cs.text(QLatin1String(price)), "0") << price;

    // A login.ini that was begun keeps its values and gains the others.
    const QString begun = data.file("begun");
    QDir().mkpath(begun);
    // A login.ini holding only qxcb=1. init keeps that 1 and adds is_sb and glc at their defaults.
    writeBytes(QDir(begun).filePath("login.ini"), "[login1]\nqxcb=1\n");
    ASSERT_EQ(cli({"init", "--data", begun}).code, 0);
    const QString begunLogin = QDir(begun).filePath("login.ini");
    EXPECT_EQ(util::readIni(begunLogin, "login1", "qxcb"), "1");
    EXPECT_EQ(util::readIni(begunLogin, "login1", "is_sb"), "0");
    EXPECT_EQ(util::readIni(begunLogin, "login1", "glc"), QStringLiteral("总公司"));
}
