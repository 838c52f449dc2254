/*
 * Runs backup and restore against a data folder whose login.ini points at a database server,
 * skipping each case when no server is configured. fileBackup builds a separate local folder with
 * one client and seals its fw.db into a .jbk file. The cases cover a server backup restored into a
 * local folder, a file backup restored onto the server, a restore that fails part way, and the
 * same steps through the command line. differing compares two databases table by table.
 */
#include "backup_service.h"
#include "cli_runner.h"
#include "clock.h"
#include "fault_injection.h"
#include "migration.h"
#include "restore_job.h"
#include "schema.h"
#include "server_backup.h"
#include "server_restore.h"
#include "tdm.h"
#include "temp_data.h"
#include "util/ini_file.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Backup and restore of a data folder whose data lives on a database server.
// These cases need the server (LUANQISHE_TEST_PG).
namespace {

class ServerBackup : public ::testing::Test {
protected:
    void SetUp() override {
        // When pointAtServer returns false the case is skipped before any TDM is made, so the test
        // body never runs with a null dm.
        if (!server.pointAtServer())
            GTEST_SKIP() << "needs LUANQISHE_TEST_PG";
        dm = std::make_unique<TDM>(server.path(), clock);
        const Outcome o = dm->connect();
        ASSERT_TRUE(o) << o.message.toStdString();
    }
    Database& db() { return *dm->db(); }
    static void addClient(Database& db, int id, const QString& name) {
        db.exec("insert into baseinfo(id,flag,code) values(?,2,?)", {id, name});
    }
    static QString clients(Database& db) {
        return joined(db, "select code from baseinfo where flag=2 order by id");
    }
    static std::unique_ptr<Database> openFile(const QString& path) {
        Database::Options o;
        o.create = false;
        return Database::openSqlite(path, o);
    }
    // The tables whose rows differ between two databases.
    static QStringList differing(Database& a, Database& b) {
        // Each table is reduced to one migration::tableSum value per database, and a table is
        // named only when its two sums differ.
        QStringList names;
        for (const TableDef& t : schema::tables())
            if (migration::tableSum(a, t.name) != migration::tableSum(b, t.name))
                names << t.name;
        return names;
    }
    // A data folder of this machine holding `name`, and a sealed backup of it.
    QString fileBackup(const QString& name) {
        const QString office = files.file("office");
        {
            // This TDM lives only in the inner block, so it is gone before fw.db is backed up
            // below.
            TDM local(office, clock);
            EXPECT_TRUE(local.connect());
            addClient(*local.db(), 200, name);
        }
        const QString backup = files.file("office.jbk");
        EXPECT_TRUE(backupDatabase(QDir(office).filePath("fw.db"), backup));
        return backup;
    }

    TempData server; // the folder whose login.ini names a database on the server
    TempData files;  // folders and backups on this machine
    FixedClock clock{QDate(2024, 6, 5)};
    std::unique_ptr<TDM> dm;
};

} // namespace

TEST_F(ServerBackup, ABackupFromTheServerRestoresIntoAFreshFolderAndComparesEqual) {
    addClient(db(), 100, "张三");
    // The cb row carries a doubled quote in its code, a fractional and a negative amount, and a
    // timestamp. All of these must come back identical for differing to report no table.
    db().exec("insert into cb(id,fw_id,fw_code,thismonth,ysje,ssje,cbdatetime,isover) values"
              "(7,100,'A''栋#101','202405',900.5,-0.1,'2024-05-08 09:00:00',1)");
    db().exec("insert into log1(gn) values('一'),('二')");
    const QString target = files.file("服务器备份.jbk");
    const Outcome made = backupDataFolder(server.path(), target);
    ASSERT_TRUE(made) << made.message.toStdString();
    EXPECT_TRUE(checkBackupFile(target));
    // Backing up the server folder writes no fw.db into it. A second backup to the same target is
    // refused with kBackupExists, and no *.lqstmp* file is left beside the target.
    EXPECT_FALSE(QFile::exists(server.file("fw.db")));
    EXPECT_EQ(backupDataFolder(server.path(), target).message, kBackupExists);
    EXPECT_TRUE(QDir(files.path()).entryList({"*.lqstmp*"}, QDir::Files).isEmpty());

    const QString fresh = files.file("fresh");
    ASSERT_TRUE(QDir().mkpath(fresh));
    RestoreJob job(QDir(fresh).filePath("fw.db"), target);
    // The restore runs as prepare then commit into a folder with no login.ini, so the result is a
    // local database file, as onServer confirms below.
    ASSERT_TRUE(job.prepare());
    ASSERT_TRUE(job.commit());
    {
        auto restored = openFile(QDir(fresh).filePath("fw.db"));
        EXPECT_EQ(differing(db(), *restored), QStringList());
        EXPECT_EQ(joined(*restored, "select gn from log1 order by rowid"), "一,二");
    }
    TDM local(fresh, clock);
    ASSERT_TRUE(local.connect());
    EXPECT_FALSE(local.onServer());
    EXPECT_EQ(clients(*local.db()), "张三");
}

TEST_F(ServerBackup, AFileBackupReplacesTheServerDataOnceTheServerDataIsKept) {
    const QString backup = fileBackup("李四");
    addClient(db(), 100, "张三");
    // A generations value of 2 caps the kept copies of server data, so after the three commits
    // below only two remain.
    util::writeIni(server.file("login.ini"), "backup", "generations", "2");

    ServerRestore job(server.path(), backup);
    ASSERT_TRUE(job.prepare());
    const Outcome done = job.commitToFolderServer();
    ASSERT_TRUE(done) << done.message.toStdString();
    EXPECT_EQ(clients(db()), "李四");
    {
        auto local = openFile(files.file("office/fw.db"));
        EXPECT_EQ(differing(*local, db()), QStringList());
    }
    // The server's data as it was, in the backup folder, named in the message.
    const QString kept = job.keptPath();
    EXPECT_TRUE(kept.startsWith(server.file("backup/before-restore-"))) << kept.toStdString();
    EXPECT_TRUE(job.keptNotice().contains(QDir::toNativeSeparators(kept)));
    EXPECT_TRUE(checkBackupFile(kept));
    ASSERT_TRUE(QFile::copy(kept, files.file("kept.db")));
    EXPECT_EQ(clients(*openFile(files.file("kept.db"))), "张三");

    for (int again = 0; again < 2; ++again)
        ASSERT_TRUE(job.commitToFolderServer());
    EXPECT_EQ(ServerRestore::keptBackups(server.file("backup")).size(), 2);
    EXPECT_EQ(clients(db()), "李四");
}

TEST_F(ServerBackup, ARestoreThatFailsPartWayLeavesTheServerAsItWas) {
    const QString backup = fileBackup("李四");
    addClient(db(), 100, "张三");
    ServerRestore job(server.path(), backup);
    ASSERT_TRUE(job.prepare());
    std::unique_ptr<Database> desk = openFolderServer(server.path());
    ASSERT_TRUE(desk);

    // Without a copy of the server's data nothing is replaced.
    writeBytes(server.file("backup"), "a file where the folder should be");
    // The plain file written above sits where the backup folder goes. This commit must therefore
    // fail, name that path, and leave the server's clients as they were.
    const Outcome uncopied = job.commit(*desk);
    EXPECT_FALSE(uncopied);
    EXPECT_TRUE(uncopied.message.contains(server.file("backup"))) << uncopied.message.toStdString();
    EXPECT_EQ(clients(db()), "张三");
    QFile::remove(server.file("backup"));

    // failStatementAfter makes a later statement on desk fail, and it is set back to 0 right after
    // this one commit.
    desk->failStatementAfter(3);
    const Outcome failed = job.commit(*desk);
    desk->failStatementAfter(0);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(failed.message.startsWith("数据恢复失败，服务器上的数据未改动!\n"))
        << failed.message.toStdString();

    // expectAtomic must report at least 20 for the commit, and afterwards the server holds the
    // backup's client.
    EXPECT_GE(expectAtomic(*desk, [&] { return job.commit(*desk).ok; }), 20);
    EXPECT_EQ(clients(db()), "李四");
}

TEST_F(ServerBackup, TheCommandLineBacksUpAndRestoresAServerFolder) {
    addClient(db(), 100, "张三");
    const QString dir = server.path();
    // A target without an extension gets .jbk added, as the a.jbk check shows.
    const CliResult saved = runCliCaptured({"backup", "--data", dir, "--to", files.file("a")});
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    EXPECT_TRUE(saved.out.startsWith("数据备份成功!")) << saved.out.toStdString();
    EXPECT_TRUE(checkBackupFile(files.file("a.jbk")));

    ASSERT_TRUE(QDir().mkpath(files.file("usb")));
    // A target ending in a slash is a folder, and exactly one 数据备份*.jbk file is created inside it.
    ASSERT_EQ(runCliCaptured({"backup", "--data", dir, "--to", files.file("usb") + "/"}).code, 0);
    EXPECT_EQ(QDir(files.file("usb")).entryList({"数据备份*.jbk"}, QDir::Files).size(), 1);

    // --auto needs no target and writes one auto-*.jbk into the server folder's backup directory.
    const CliResult automatic = runCliCaptured({"backup", "--data", dir, "--auto"});
    ASSERT_EQ(automatic.code, 0) << automatic.err.toStdString();
    EXPECT_EQ(QDir(server.file("backup")).entryList({"auto-*.jbk"}, QDir::Files).size(), 1);

    addClient(db(), 101, "李四");
    // notes.jbk is text, not a database, so the restore exits with code 2, names the problem and
    // leaves both clients in place.
    writeBytes(files.file("notes.jbk"), QByteArray("不是备份\n").repeated(300));
    const CliResult refused =
        runCliCaptured({"restore", "--data", dir, "--from", files.file("notes.jbk")});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains("不是数据库文件")) << refused.err.toStdString();
    EXPECT_EQ(clients(db()), "张三,李四");

    const CliResult restored =
        runCliCaptured({"restore", "--data", dir, "--from", files.file("a.jbk")});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    EXPECT_TRUE(restored.out.startsWith("数据恢复完毕!\n服务器上原有的数据已备份到 "))
        << restored.out.toStdString();
    // Restoring a.jbk brings back the single client it was taken with. It keeps one copy of the
    // replaced data and still writes no fw.db.
    EXPECT_EQ(clients(db()), "张三");
    EXPECT_EQ(ServerRestore::keptBackups(server.file("backup")).size(), 1);
    EXPECT_FALSE(QFile::exists(server.file("fw.db")));
}
