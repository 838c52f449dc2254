/*
 * Builds a new data folder and its fw.db. The layout database and ini files come first. fw.db is
 * assembled under a temporary name, seeded in one transaction, and renamed into place last. A
 * killed first start is recognised by an fw.db that is empty or has no tables. On failure,
 * initDataFolder removes what it created and rethrows.
 */
#include "data_init.h"

#include "database.h"
#include "default_settings.h"
#include "durable_copy.h"
#include "id_allocator.h"
#include "private_files.h"
#include "schema.h"
#include "session.h"
#include "sqlite_file.h"
#include "starter_lists.h"
#include "temp_files.h"

#include <QDir>
#include <QFileInfo>

// The cs row, the operator and the starter lists are written in one transaction, so an exception
// before commit leaves none of them.
void seedNewDatabase(Database& db) {
    Transaction tx(db);
    seedDefaultCs(db);
    // The flag=9 row is the "system" operator. Every right column is set true and the id comes
    // from nextId.
    if (!db.exists(QStringLiteral("select id from baseinfo where flag=9"))) {
        QVariantMap op{{"flag", 9},
                       {"code", "system"},
                       {"name", "system"},
                       {"expand1", ""},
                       {"expand30", QStringLiteral("总公司")}};
        for (const QString& right : rightColumns())
            op.insert(right, true);
        op.insert("id", nextId(db, QStringLiteral("baseinfo")));
        db.insert(QStringLiteral("baseinfo"), op);
    }
    seedStarterLists(db);
    tx.commit();
}

bool isUnfinishedDatabase(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    // A zero-byte file was created but never written.
    if (info.size() == 0)
        return true;
    // Tables still in a write-ahead log belong to a database in use.
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0)
        return false;
    // Opened immutable, so the check creates no -wal or -shm file.
    SqliteFile f(path, SqliteFile::Mode::Inspect);
    const auto tables = f.column(QStringLiteral("select count(*) from sqlite_master"));
    // An empty or failed result gives false. Only a count of exactly "0" counts as unfinished.
    return tables && tables->value(0) == QLatin1String("0");
}

void removeUnfinishedDatabase(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

void createDatabaseFile(const QString& path, const QString& logDir) {
    const QString part = TemporaryFiles::nameFor(path);
    try {
        Database::Options o;
        o.logDir = logDir;
        {
            auto db = Database::openSqlite(part, o);
            makePrivate(part);
            schema::ensure(*db);
            seedNewDatabase(*db);
        }
        // The last connection has folded its log into the file.
        if (QFileInfo(part + QStringLiteral("-wal")).size() > 0)
            throw DbError(QStringLiteral("新数据库未能写完: %1").arg(path));
        if (Outcome moved = replaceFile(part, path); !moved)
            throw DbError(moved.message);
        // The folder is synced so the rename itself survives a crash.
        syncFolder(QFileInfo(path).absolutePath());
    } catch (...) {
        // Any failure removes the temporary file with its journal, log and shared-memory files
        // before rethrowing.
        TemporaryFiles::removeWithCompanions(part);
        throw;
    }
}

void initDataFolder(const QString& folder) {
    QDir dir(folder);
    const bool folderExisted = dir.exists();
    if (!folderExisted && !QDir().mkpath(folder))
        throw DbError(QStringLiteral("无法创建数据文件夹: %1").arg(folder));
    makePrivate(folder);
    if (!QFileInfo(folder).isWritable())
        throw DbError(QStringLiteral("数据文件夹不可写: %1").arg(folder));
    const QString fw = dir.filePath(QStringLiteral("fw.db"));
    // What a killed first start left is not a database: it is made again.
    if (isUnfinishedDatabase(fw))
        removeUnfinishedDatabase(fw);
    if (QFileInfo::exists(fw))
        throw DbError(QStringLiteral("数据文件夹中已有数据库，未做任何改动: %1").arg(fw));

    // These are the paths removed on failure; bd_fields.db and the ini files are written before
    // fw.db.
    const QStringList created = {fw,
                                 dir.filePath("bd_fields.db"),
                                 dir.filePath("bd_fields.db-wal"),
                                 dir.filePath("bd_fields.db-shm"),
                                 dir.filePath("login.ini"),
                                 dir.filePath("fields.ini")};
    // When either ini file existed beforehand, neither is removed on failure, since they may hold
    // the user's values.
    const bool iniExisted = QFileInfo::exists(dir.filePath("login.ini")) ||
                            QFileInfo::exists(dir.filePath("fields.ini"));
    try {
        const QString logs = dir.filePath(QStringLiteral("logs"));
        Database::Options o;
        o.logDir = logs;
        {
            auto layout = Database::openSqlite(dir.filePath(QStringLiteral("bd_fields.db")), o);
            schema::ensureLayoutDb(*layout);
        }
        writeDefaultIniFiles(folder);
        // The database comes last and whole: its presence means a finished folder.
        createDatabaseFile(fw, logs);
        makeDataFolderPrivate(folder);
    } catch (...) {
        for (const QString& f : created)
            if (!iniExisted || !f.endsWith(QLatin1String(".ini")))
                QFile::remove(f);
        // The folder itself is removed only when this call created it.
        if (!folderExisted)
            QDir(folder).removeRecursively();
        throw;
    }
}
