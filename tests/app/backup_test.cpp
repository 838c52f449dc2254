#include "backup_service.h"
#include "clock.h"
#include "restore_job.h"
#include "schema.h"
#include "tdm.h"
#include "temp_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

struct BackupTest : ::testing::Test {
    TempData data;
    FixedClock clock{QDate(2024, 3, 20)};
    std::unique_ptr<TDM> dm;

    void SetUp() override {
        dm = std::make_unique<TDM>(data.path(), clock);
        ASSERT_TRUE(dm->connect().ok);
    }
    QString live() const { return dm->filePath("fw.db"); }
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
        const QString target = data.file(name);
        const Outcome o = backupDatabase(live(), target);
        EXPECT_TRUE(o.ok) << o.message.toStdString();
        return target;
    }
};

} // namespace

TEST(BackupName, TheExtensionBecomesJbk) {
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
    EXPECT_EQ(readBytes(target).at(18), 1);
    EXPECT_TRUE(checkBackupFile(target).ok);

    addClient(101, "李四");
    dm->db()->exec("update baseinfo set expand1='pw' where flag=9");

    RestoreJob job(live(), target);
    ASSERT_TRUE(job.prepare().ok);
    dm->disconnect();
    const Outcome done = job.commit();
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    EXPECT_FALSE(QFile::exists(live() + ".restore"));
    EXPECT_TRUE(QFile::exists(target)); // the chosen file is kept

    ASSERT_TRUE(dm->connect().ok);
    EXPECT_EQ(clients(*dm->db()), QStringList{"张三"});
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
        auto other = Database::openSqlite(foreign, o);
        other->exec("create table customers(id integer, name text)");
        other->exec("insert into customers values(1,'x')");
        other->exec("PRAGMA journal_mode=DELETE");
    }
    const QString newer = data.file("newer.jbk");
    QFile::copy(data.file("good.jbk"), newer);
    {
        auto db = Database::openSqlite(newer, {});
        db->exec("insert into schema_version(version) values(?)", {schema::kVersion + 1});
        db->exec("PRAGMA journal_mode=DELETE");
    }
    QByteArray damaged = good;
    damaged.replace(good.size() / 2, 4096, QByteArray(4096, '\x5a'));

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
        EXPECT_EQ(readBytes(file), chosen) << "the chosen file is left as it was";
    }
    EXPECT_EQ(readBytes(live()), before);
    EXPECT_FALSE(QFile::exists(live() + ".restore"));
    EXPECT_FALSE(QFile::exists(live() + ".bak"));
    EXPECT_FALSE(QFile::exists(data.file("notes.jbk-wal")));
    EXPECT_FALSE(QFile::exists(data.file("truncated.jbk-shm")));
}
