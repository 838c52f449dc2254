/*
 * Tests backing up and restoring the data file: target naming, refusal of existing targets and of
 * unsound sources, a second check of the staged copy, generations of replaced databases, the sweep
 * of leftover temporary files, folder locking, owner-only permissions and disk-full messages. A
 * restore goes through RestoreJob in two steps. prepare checks the chosen file and stages it.
 * commit, called once the live database is disconnected, puts the staged file in place and keeps
 * the replaced one at keptPath.
 */
#include "backup_seal.h"
#include "backup_service.h"
#include "clock.h"
#include "data_folder_guard.h"
#include "durable_copy.h"
#include "folder_lock.h"
#include "private_files.h"
#include "restore_job.h"
#include "schema.h"
#include "tdm.h"
#include "temp_data.h"
#include "temp_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Each test gets a fresh data folder and a TDM connected to it at a fixed date.
struct BackupTest : ::testing::Test {
    TempData data;
    FixedClock clock{QDate(2024, 3, 20)};
    std::unique_ptr<TDM> dm;

    void SetUp() override {
        dm = std::make_unique<TDM>(data.path(), clock);
        ASSERT_TRUE(dm->connect().ok);
    }
    QString live() const { return dm->filePath("fw.db"); }
    // Temporary files of ours left in the data folder.
    QStringList leftovers() const {
        // Hidden files are listed too, so no temporary file escapes the check.
        return QDir(data.path()).entryList({"*.lqstmp*"}, QDir::Files | QDir::Hidden);
    }
    void addClient(int id, const QString& name) {
        dm->db()->insert("baseinfo", {{"id", id}, {"flag", 2}, {"code", name}});
    }
    QStringList clients(Database& db) {
        QStringList names;
        for (const Row& r : db.select("select code from baseinfo where flag=2 order by id"))
            names << r.text("code");
        return names;
    }
    // A good backup of the live database as it is now.
    QString backup(const QString& name = "good.jbk") {
        // EXPECT rather than ASSERT: a failed backup still returns the path, and the checks that
        // read the file fail next.
        const QString target = data.file(name);
        const Outcome o = backupDatabase(live(), target);
        EXPECT_TRUE(o.ok) << o.message.toStdString();
        return target;
    }
};

} // namespace

TEST(BackupName, TheExtensionBecomesJbk) {
    // Only a real suffix is replaced: a dot inside a folder name or a dotted date such as
    // 2024.03.15 keeps the name whole, and .jbk is appended.
    const std::pair<QString, QString> cases[] = {
        {"/d/2024年3月", "/d/2024年3月.jbk"},
        {"/d/a.txt", "/d/a.jbk"},
        {"/d/a.jbk", "/d/a.jbk"},
        {"/d/备份.db", "/d/备份.jbk"},
        {"/d/2024.03.15", "/d/2024.03.15.jbk"},
        {"/d.v2/name", "/d.v2/name.jbk"},
    };
    for (const auto& [chosen, expected] : cases)
        EXPECT_EQ(backupTargetName(chosen), expected) << chosen.toStdString();
}

TEST_F(BackupTest, BackupChangeRestoreBringsBackTheOldData) {
    addClient(100, "张三"); // still in the write-ahead log when the copy is taken
    const QString target = backup();
    // The copy stands alone: no log beside it, not in WAL mode, and a healthy database of ours.
    EXPECT_FALSE(QFile::exists(target + "-wal"));
    // Byte 18 of an SQLite header is the write version: 1 for a rollback journal, 2 for WAL.
    EXPECT_EQ(readBytes(target).at(18), 1);
    EXPECT_TRUE(checkBackupFile(target).ok);

    addClient(101, "李四");
    // Changes made after the backup, which the restore must undo.
    dm->db()->exec("update baseinfo set expand1='pw' where flag=9");

    // prepare runs while the live database is still open; commit runs only after disconnect.
    RestoreJob job(live(), target);
    ASSERT_TRUE(job.prepare().ok);
    dm->disconnect();
    const Outcome done = job.commit();
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    EXPECT_TRUE(QFile::exists(target)); // the chosen file is kept

    ASSERT_TRUE(dm->connect().ok);
    EXPECT_EQ(clients(*dm->db()), QStringList{"张三"});
    // The password written after the backup is gone again.
    EXPECT_EQ(dm->db()->scalar("select expand1 from baseinfo where flag=9").toString(), "");

    // The database it replaced is kept whole, changes of the log included.
    Database::Options o;
    o.create = false;
    auto kept = Database::openSqlite(job.keptPath(), o);
    EXPECT_EQ(clients(*kept), (QStringList{"张三", "李四"}));
}

TEST_F(BackupTest, AnExistingTargetIsNeverReplaced) {
    const QString target = data.file("old.jbk");
    writeBytes(target, "keep me");
    // The refusal carries the exact kBackupExists message; the old bytes stay, and no temporary
    // file is left beside them.
    EXPECT_EQ(backupDatabase(live(), target).message, kBackupExists);
    EXPECT_EQ(readBytes(target), "keep me");
    EXPECT_EQ(QDir(data.path()).entryList({"old.jbk*"}, QDir::Files), QStringList{"old.jbk"});
}

TEST_F(BackupTest, RestoreRefusesWhatIsNotAHealthyBackupOfOurs) {
    addClient(100, "张三");
    const QByteArray good = readBytes(backup());

    auto makeFile = [&](const QString& name, const QByteArray& bytes) {
        writeBytes(data.file(name), bytes);
        return data.file(name);
    };
    const QString foreign = data.file("other.jbk");
    {
        Database::Options o;
        // A valid SQLite file with a table of its own but none of ours.
        auto other = Database::openSqlite(foreign, o);
        other->exec("create table customers(id integer, name text)");
        other->exec("insert into customers values(1,'x')");
        // Leaving WAL mode writes everything into the file itself, with no log beside it.
        other->exec("PRAGMA journal_mode=DELETE");
    }
    const QString newer = data.file("newer.jbk");
    // A sealed backup without its seal is a plain database; its schema_version then gets one more
    // than the program knows.
    writeBytes(newer, good.chopped(seal::kSize));
    {
        auto db = Database::openSqlite(newer, {});
        db->exec("insert into schema_version(version) values(?)", {schema::kVersion + 1});
        db->exec("PRAGMA journal_mode=DELETE");
    }
    QByteArray damaged = good;
    // 4096 bytes in the middle are overwritten with one repeated byte.
    damaged.replace(good.size() / 2, 4096, QByteArray(4096, '\x5a'));

    // Each file is paired with a fragment that its refusal message must contain.
    const std::pair<QString, QString> cases[] = {
        {makeFile("notes.jbk", QByteArray("房租记录\n").repeated(400)), "不是数据库文件"},
        {makeFile("truncated.jbk", good.left(good.size() / 2)), "已损坏"},
        {makeFile("damaged.jbk", damaged), "已损坏"},
        {makeFile("empty.jbk", {}), "不是本系统"},
        {foreign, "不是本系统"},
        {newer, "新"},
        {data.file("missing.jbk"), "不存在"},
    };
    dm->disconnect(); // so that fw.db holds every byte and can be compared
    const QByteArray before = readBytes(live());
    ASSERT_FALSE(before.isEmpty());
    for (const auto& [file, reason] : cases) {
        const QByteArray chosen = readBytes(file);
        RestoreJob job(live(), file);
        const Outcome o = job.prepare();
        EXPECT_FALSE(o.ok) << file.toStdString();
        EXPECT_TRUE(o.message.contains(reason))
            << file.toStdString() << ": " << o.message.toStdString();
        // Checking a file must not change it.
        EXPECT_EQ(readBytes(file), chosen) << "the chosen file is left as it was";
    }
    EXPECT_EQ(readBytes(live()), before);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    // A refused prepare keeps no generation of the live database.
    EXPECT_TRUE(RestoreJob::generations(live()).isEmpty());
    // Opening the chosen files must leave no -wal or -shm files beside them.
    EXPECT_FALSE(QFile::exists(data.file("notes.jbk-wal")));
    EXPECT_FALSE(QFile::exists(data.file("truncated.jbk-shm")));
}

namespace {

// Makes a plain database file (no seal) from a sealed backup, then lets
// `change` work on it through SQLite; the result is a consistent file.
QString plainCopy(const QString& sealed, const QString& target,
                  const std::function<void(Database&)>& change = {}) {
    // The seal sits at the end of a sealed backup, so dropping its last kSize bytes leaves the
    // plain database.
    writeBytes(target, readBytes(sealed).chopped(seal::kSize));
    if (change) {
        Database::Options o;
        o.create = false;
        auto db = Database::openSqlite(target, o);
        change(*db);
        // Leaving WAL mode writes every change into the file itself.
        db->exec("PRAGMA journal_mode=DELETE");
    }
    return target;
}

} // namespace

TEST_F(BackupTest, ABackupCutShortOrChangedIsRefused) {
    addClient(100, "张三");
    const QByteArray good = readBytes(backup());
    // The unaltered backup has a readable seal, so each case below starts from a sealed file.
    ASSERT_TRUE(seal::read(data.file("good.jbk")).has_value());
    QByteArray flipped = good;
    // Flips the lowest bit of the byte one third of the way into the file.
    flipped[good.size() / 3] = char(flipped[good.size() / 3] ^ 0x01);
    // Cuts of 1, 2, 10 and 100 bytes, a cut of one page plus the seal's size, one flipped bit, and
    // ten zero bytes appended. checkBackupFile must call each one damaged, and prepare must refuse
    // each one.
    const std::pair<QString, QByteArray> cases[] = {
        {"cut1.jbk", good.chopped(1)},
        {"cut2.jbk", good.chopped(2)},
        {"cut10.jbk", good.chopped(10)},
        {"cut100.jbk", good.chopped(100)},
        {"cut-page.jbk", good.chopped(4096 + seal::kSize)},
        {"one-bit.jbk", flipped},
        {"grown.jbk", good + QByteArray(10, '\0')},
    };
    for (const auto& [name, bytes] : cases) {
        writeBytes(data.file(name), bytes);
        const Outcome checked = checkBackupFile(data.file(name));
        EXPECT_FALSE(checked.ok) << name.toStdString();
        EXPECT_TRUE(checked.message.contains("已损坏")) << checked.message.toStdString();
        EXPECT_TRUE(checked.message.contains(data.file(name))) << "the message names the file";
        RestoreJob job(live(), data.file(name));
        EXPECT_FALSE(job.prepare().ok) << name.toStdString();
    }
}

// Each check gets a file that passes every check before it, so that each
// check is needed on its own.
TEST_F(BackupTest, EachRestoreCheckRefusesItsOwnFault) {
    addClient(100, "张三");
    const QString good = backup();
    // Opens and has all our tables, but an index lacks a row.
    const QString badIndex = plainCopy(good, data.file("bad-index.jbk"), [](Database& db) {
        db.exec("create table probe(a integer)");
        // The index is made partial, so row 5 stays out of it. Its schema text is then rewritten
        // to a full index, so the file opens and has our tables, but the integrity check finds row
        // 5 missing from the index.
        db.exec("create index probe_a on probe(a) where a > 100");
        db.exec("insert into probe values(5)");
        db.exec("PRAGMA writable_schema=ON");
        db.exec("update sqlite_master set sql='CREATE INDEX probe_a ON probe(a)' "
                "where name='probe_a'");
    });
    // A version of ours but none of our tables.
    const QString noTables = data.file("no-tables.jbk");
    {
        // A new file whose only table is schema_version, holding version 1.
        auto db = Database::openSqlite(noTables, {});
        db->exec("create table schema_version(version integer)");
        db->exec("insert into schema_version values(1)");
        db->exec("PRAGMA journal_mode=DELETE");
    }
    // A healthy plain file with one page too many promised by its length.
    QByteArray longer = readBytes(plainCopy(good, data.file("longer.jbk")));
    // Appends 100 zero bytes to an unsealed file, so only the length check can catch it.
    writeBytes(data.file("longer.jbk"), longer + QByteArray(100, '\0'));

    const std::pair<QString, QString> cases[] = {
        {badIndex, "完整性检查未通过"},
        {noTables, "不是本系统"},
        {data.file("longer.jbk"), "文件长度"},
    };
    for (const auto& [file, reason] : cases) {
        RestoreJob job(live(), file);
        const Outcome o = job.prepare();
        EXPECT_FALSE(o.ok) << file.toStdString();
        EXPECT_TRUE(o.message.contains(reason)) << o.message.toStdString();
    }
    // The same files pass once the fault is gone (the fixture is sound).
    EXPECT_TRUE(checkBackupFile(plainCopy(good, data.file("plain.jbk"))).ok);
}

TEST_F(BackupTest, TheStagedCopyIsCheckedAgain) {
    addClient(100, "张三");
    const QString sealed = backup();
    const QString plain = plainCopy(sealed, data.file("plain.db"));
    // A copy that goes wrong on the way: one byte in the middle changes.
    auto faultyCopy = [](const QString& from, const QString& to, qint64 length) {
        QByteArray bytes = readBytes(from);
        if (length >= 0)
            bytes.truncate(length);
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
        writeBytes(to, bytes);
        return Outcome::success();
    };
    // Copies only the first 4096 bytes, whatever length is asked for.
    auto shortCopy = [](const QString& from, const QString& to, qint64) {
        writeBytes(to, readBytes(from).left(4096));
        return Outcome::success();
    };
    const std::tuple<QString, RestoreJob::Copier, const char*> cases[] = {
        {sealed, faultyCopy, "sealed, changed"},
        {sealed, shortCopy, "sealed, short"},
        {plain, shortCopy, "plain, short"},
    };
    for (const auto& [file, copier, label] : cases) {
        // The third argument is the number of generations kept; the fourth replaces the copy that
        // stages the file.
        RestoreJob job(live(), file, 5, copier);
        EXPECT_FALSE(job.prepare().ok) << label;
    }
    // A staged copy that fails its check is removed.
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

TEST_F(BackupTest, RestoreKeepsGenerationsAndRefusesTheLiveDatabase) {
    addClient(100, "张三");
    const QString target = backup();
    dm->disconnect();

    // The live file is refused as a restore source, whether named by its path or reached through a
    // symlink.
    const Outcome self = RestoreJob(live(), live()).prepare();
    EXPECT_FALSE(self.ok);
    EXPECT_TRUE(self.message.contains("正在使用的数据库")) << self.message.toStdString();
    ASSERT_TRUE(QFile::link(live(), data.file("link.jbk")));
    EXPECT_FALSE(RestoreJob(live(), data.file("link.jbk")).prepare().ok);

    // Three restores with two generations kept: every kept file is distinct
    // and the oldest goes first.
    QStringList kept;
    for (int i = 0; i < 3; ++i) {
        // With two generations kept, the third commit drops the oldest kept file.
        RestoreJob job(live(), target, 2);
        ASSERT_TRUE(job.prepare().ok);
        ASSERT_TRUE(job.commit().ok);
        kept << job.keptPath();
    }
    kept.removeDuplicates();
    EXPECT_EQ(kept.size(), 3);
    // generations lists the two remaining kept files, oldest first.
    EXPECT_EQ(RestoreJob::generations(live()), kept.mid(1));
}

TEST_F(BackupTest, ACopiedLiveDatabaseIsRestoredWithItsLog) {
    // A live database copied with its write-ahead log while a program had it
    // open: the last transactions are only in the log.
    const QString copy = data.file("copy/fw.db");
    QDir().mkpath(data.file("copy"));
    {
        auto other = data.openDb("other.db");
        // With automatic checkpoints off, the insert stays in the log; the assertion below makes
        // sure of it.
        other->exec("PRAGMA wal_autocheckpoint=0");
        other->exec("insert into baseinfo(id,flag,code) values(1,2,'在日志里')");
        ASSERT_GT(QFileInfo(data.file("other.db-wal")).size(), 0);
        ASSERT_TRUE(QFile::copy(data.file("other.db"), copy));
        // The database and its log are copied while the connection is still open.
        ASSERT_TRUE(QFile::copy(data.file("other.db-wal"), copy + "-wal"));
    }
    RestoreJob job(live(), copy);
    const Outcome prepared = job.prepare();
    ASSERT_TRUE(prepared.ok) << prepared.message.toStdString();
    dm->disconnect();
    ASSERT_TRUE(job.commit().ok);
    ASSERT_TRUE(dm->connect().ok);
    // The row that lived only in the log comes back.
    EXPECT_EQ(clients(*dm->db()), QStringList{"在日志里"});
}

TEST_F(BackupTest, KilledRunsLeaveNothingThatTheNextRunKeeps) {
    // What a killed backup to a folder of the user's and a killed restore leave.
    QDir().mkpath(data.file("usb"));
    // A partial backup in a folder outside the data folder, registered with the data folder's
    // TemporaryFiles, plus its journal.
    const QString part = TemporaryFiles::nameFor(data.file("usb/a.jbk"));
    TemporaryFiles(data.path()).add(part);
    writeBytes(part, "partial");
    writeBytes(part + "-journal", "journal");
    // A sweep killed between a part and its journal: only the journal is left.
    const QString swept = TemporaryFiles::nameFor(data.file("usb/b.jbk"));
    TemporaryFiles(data.path()).add(swept);
    writeBytes(swept + "-journal", "journal");
    // A staged restore copy beside the live database, not registered anywhere.
    const QString staged = TemporaryFiles::nameFor(live());
    writeBytes(staged, "staged");
    writeBytes(data.file("usb/mine.jbk"), "the user's own file");

    FolderLock lock(data.path());
    // Claiming the folder sweeps all these leftovers but keeps the user's own file and the live
    // database.
    ASSERT_TRUE(claimDataFolder(lock, data.path()).ok);
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_FALSE(QFile::exists(part + "-journal"));
    EXPECT_FALSE(QFile::exists(swept + "-journal"));
    EXPECT_FALSE(QFile::exists(staged));
    EXPECT_TRUE(QFile::exists(data.file("usb/mine.jbk")));
    EXPECT_TRUE(QFile::exists(live()));
}

TEST(FolderLockTest, OneHolderAtATimeAndNoStaleLock) {
    TempData data;
    // A lock file left by a killed run does not block.
    writeBytes(data.file(FolderLock::fileName()), "12345\n");
    FolderLock first(data.path());
    ASSERT_TRUE(first.acquire().ok);
    FolderLock second(data.path());
    const Outcome refused = second.acquire();
    EXPECT_FALSE(refused.ok);
    // The refusal names the folder.
    EXPECT_TRUE(refused.message.contains(data.path())) << refused.message.toStdString();
    first.release();
    EXPECT_TRUE(second.acquire().ok);
}

// The lock file may be deleted while the program runs; a second program
// must still find the folder taken.
TEST(FolderLockTest, DeletingTheLockFileDoesNotFreeTheFolder) {
    TempData data;
    FolderLock program(data.path());
    ASSERT_TRUE(program.acquire().ok);
    // Removing the file while the lock is held does not free the folder, so the lock rests on more
    // than the file's existence.
    ASSERT_TRUE(QFile::remove(data.file(FolderLock::fileName())));
    FolderLock second(data.path());
    const Outcome refused = second.acquire();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, FolderLock::busyMessage(data.path()));
    program.release();
    EXPECT_TRUE(second.acquire().ok);
}

// Nothing proves a plain database file unchanged: its restore says so, with
// the file's date and what it holds; a sealed backup goes without.
TEST_F(BackupTest, APlainDatabaseFileComesWithItsFactsToConfirm) {
    addClient(100, "张三");
    const QString sealed = backup();
    RestoreJob fromSealed(live(), sealed);
    ASSERT_TRUE(fromSealed.prepare().ok);
    // A sealed backup needs no confirmation, so its notice is empty.
    EXPECT_EQ(fromSealed.unsealedNotice(), QString());

    const QString plain = plainCopy(sealed, data.file("plain.db"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // A known modification time, which must appear in the notice.
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 3, 1), QTime(9, 30)),
                                  QFileDevice::FileModificationTime));
    }
    RestoreJob job(live(), plain);
    const Outcome prepared = job.prepare();
    ASSERT_TRUE(prepared.ok) << prepared.message.toStdString();
    const QString notice = job.unsealedNotice();
    // The notice holds the unsealed note, that time, counts of 1 client, 0 rooms and 0 bills, and
    // the file's native path.
    for (const QString& fact : {QStringLiteral("没有校验码"), QStringLiteral("2024-03-01 09:30:00"),
                                QStringLiteral("客户 1"), QStringLiteral("房间 0"),
                                QStringLiteral("收费单 0"), QDir::toNativeSeparators(plain)})
        EXPECT_TRUE(notice.contains(fact)) << fact.toStdString() << "\n" << notice.toStdString();
}

TEST_F(BackupTest, FilesThatHoldDataArePrivate) {
#ifdef Q_OS_UNIX
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    auto permissions = [](const QString& p) {
        // The User bits describe the current user and duplicate the Owner bits, so they are masked
        // out before comparing.
        return QFileInfo(p).permissions() &
               ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    // Files of an older version, world-readable.
    for (const QString name : {"fw.db", "login.ini", "logs/2024-03-20Log.txt"}) {
        QDir().mkpath(QFileInfo(data.file(name)).absolutePath());
        if (!QFile::exists(data.file(name)))
            writeBytes(data.file(name), "x");
        QFile::setPermissions(data.file(name),
                              ownerOnly | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    }
    // A file that is not among ours keeps its other-read bit.
    writeBytes(data.file("program.sh"), "not ours");
    QFile::setPermissions(data.file("program.sh"),
                          ownerOnly | QFileDevice::ExeOwner | QFileDevice::ReadOther);
    makeDataFolderPrivate(data.path());
    for (const QString name : {"fw.db", "login.ini", "logs/2024-03-20Log.txt"})
        EXPECT_EQ(permissions(data.file(name)), ownerOnly) << name.toStdString();
    // The data folder itself ends up owner-only, execute included.
    EXPECT_EQ(permissions(data.path()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(QFileInfo(data.file("program.sh")).permissions() & QFileDevice::ReadOther);

    // A backup and a restored database are private too, whatever the umask.
    const QString target = backup();
    EXPECT_EQ(permissions(target), ownerOnly);
    dm->disconnect();
    RestoreJob job(live(), target);
    ASSERT_TRUE(job.prepare().ok);
    ASSERT_TRUE(job.commit().ok);
    EXPECT_EQ(permissions(live()), ownerOnly);
    // The kept database is owner-only too.
    EXPECT_EQ(permissions(job.keptPath()), ownerOnly);
#else
    GTEST_SKIP() << "owner-only permissions are a Unix matter";
#endif
}

TEST(DiskFull, AFailedWriteOnAFullDiskIsNamedAsSuch) {
    TempData data;
    const QString path = data.file("a.jbk");
    // A size far beyond any disk is reported as lack of disk space. A size of zero gives the
    // general write-failure message, which names the path.
    EXPECT_TRUE(
        writeFailure(path, std::numeric_limits<qint64>::max() / 2).startsWith("磁盘空间不足"));
    EXPECT_TRUE(writeFailure(path, 0).startsWith("无法写入文件"));
    EXPECT_TRUE(writeFailure(path, 0).contains(path));
}

TEST_F(BackupTest, AnUnreadableFileIsNotCalledDamaged) {
#ifdef Q_OS_UNIX
    // Root reads files regardless of permissions, so the check below could not fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
#endif
    const QString file = backup();
    // Write-only for the owner, so reading the file fails.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));
    const Outcome o = RestoreJob(live(), file).prepare();
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.contains("无法读取")) << o.message.toStdString();
    // A read error must not be reported as damage.
    EXPECT_FALSE(o.message.contains("已损坏"));
}
