/*
 * Creates a new data folder. initDataFolder requires a writable folder without fw.db, then builds
 * fw.db with the schema and seed rows, then bd_fields.db with the layout schema, then both ini
 * files unless either already exists. On any exception it removes the files it could have created,
 * and the folder if it made it, then rethrows. seedNewDatabase adds the cs row and the "system"
 * operator in one transaction.
 */
#include "data_init.h"

#include "database.h"
#include "id_allocator.h"
#include "schema.h"
#include "session.h"
#include "util/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Keys of section login1 in login.ini; only "glc" gets a value, the rest are written empty.
const char* const kLoginKeys[] = {"ip",    "glc",    "qxcb",    "ts_dy1", "is_sb",
                                  "is_dz", "fyx_sf", "is_sdbl", "www"};

// 37 keys in order: 3 fixed, field1..field6, rs/ls/db/mq, yjname1..4 and sb1..sb20, all written
// empty under Ffield.
QStringList fieldsKeys() {
    QStringList keys = {"dx3", "field0", "field01"};
    for (int i = 1; i <= 6; ++i)
        keys << QStringLiteral("field%1").arg(i);
    keys << "rs"
         << "ls"
         << "db"
         << "mq";
    for (int i = 1; i <= 4; ++i)
        keys << QStringLiteral("yjname%1").arg(i);
    for (int i = 1; i <= 20; ++i)
        keys << QStringLiteral("sb%1").arg(i);
    return keys;
}

void writeIniKeys(const QString& folder) {
    const QString login = QDir(folder).filePath(QStringLiteral("login.ini"));
    for (const char* key : kLoginKeys) {
        const QString k = QLatin1String(key);
        const QString value = k == QLatin1String("glc") ? QStringLiteral("总公司") : QString();
        // A failed write throws DbError, which initDataFolder's catch turns into cleanup.
        if (!util::writeIni(login, QStringLiteral("login1"), k, value))
            throw DbError((util::kIniWriteError + QStringLiteral(" %1")).arg(login));
    }
    const QString fields = QDir(folder).filePath(QStringLiteral("fields.ini"));
    for (const QString& key : fieldsKeys())
        if (!util::writeIni(fields, QStringLiteral("Ffield"), key, QString()))
            throw DbError((util::kIniWriteError + QStringLiteral(" %1")).arg(fields));
}

} // namespace

void seedNewDatabase(Database& db) {
    // The commit comes only after both checks and inserts, so an exception skips it.
    Transaction tx(db);
    // Only a cs table with no rows gets the default row: empty comp, rs "5", mq "60", mrjz -1.
    if (!db.exists(QStringLiteral("select * from cs")))
        db.exec(QStringLiteral("insert into cs(comp,rs,mq,mrjz) values('',?,?,?)"),
                {"5", "60", -1});
    // The operator is the row with flag 9; every column from rightColumns is set true and the id
    // comes from nextId.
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
    tx.commit();
}

void initDataFolder(const QString& folder) {
    QDir dir(folder);
    // Remembered so that cleanup removes the folder only if this call made it.
    const bool folderExisted = dir.exists();
    if (!folderExisted && !QDir().mkpath(folder))
        throw DbError(QStringLiteral("无法创建数据文件夹: %1").arg(folder));
    if (!QFileInfo(folder).isWritable())
        throw DbError(QStringLiteral("数据文件夹不可写: %1").arg(folder));
    const QString fw = dir.filePath(QStringLiteral("fw.db"));
    // Checked before anything is written, so an existing database is never touched.
    if (QFileInfo::exists(fw))
        throw DbError(QStringLiteral("数据文件夹中已有数据库，未做任何改动: %1").arg(fw));

    // Every file this call may create, including the -wal and -shm sidecars of both databases.
    const QStringList created = {fw,
                                 fw + "-wal",
                                 fw + "-shm",
                                 dir.filePath("bd_fields.db"),
                                 dir.filePath("bd_fields.db-wal"),
                                 dir.filePath("bd_fields.db-shm"),
                                 dir.filePath("login.ini"),
                                 dir.filePath("fields.ini")};
    // If either ini exists, neither is written and neither is removed on failure.
    const bool iniExisted = QFileInfo::exists(dir.filePath("login.ini")) ||
                            QFileInfo::exists(dir.filePath("fields.ini"));
    try {
        Database::Options o;
        o.logDir = dir.filePath(QStringLiteral("logs"));
        {
            // Each database lives in its own block, so its handle is released before the next step
            // or the cleanup.
            auto db = Database::openSqlite(fw, o);
            schema::ensure(*db);
            seedNewDatabase(*db);
        }
        {
            auto layout = Database::openSqlite(dir.filePath(QStringLiteral("bd_fields.db")), o);
            schema::ensureLayoutDb(*layout);
        }
        if (!iniExisted)
            writeIniKeys(folder);
    } catch (...) {
        for (const QString& f : created)
            if (!iniExisted || !f.endsWith(QLatin1String(".ini")))
                QFile::remove(f);
        // Also removes the logs folder made beneath it.
        if (!folderExisted)
            QDir(folder).removeRecursively();
        throw;
    }
}
