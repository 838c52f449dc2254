/*
 * Gives each test a temporary data folder. When LUANQISHE_TEST_PG names a PostgreSQL server,
 * databases live on that server instead of in SQLite files. pointAtServer creates a server
 * database for the folder and writes its connection into login.ini. openDb opens a named database
 * with the full schema, as a file in the folder or as a server schema. The destructor drops every
 * schema and server database the object made, and the free helpers read and write whole files and
 * join query results.
 */
#include "temp_data.h"

#include "schema.h"
#include "util/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

QString server() {
    return qEnvironmentVariable("LUANQISHE_TEST_PG");
}

} // namespace

bool onPostgres() {
    return !server().isEmpty();
}

QString joined(Database& db, const QString& sql, const QVariantList& values) {
    QStringList texts;
    for (const Row& r : db.select(sql, values))
        texts << r.text(0);
    return texts.join(QLatin1Char(','));
}

TempData::TempData() {
    dir_.setAutoRemove(true);
}

// A destructor must not throw, so a failed drop becomes a test failure instead.
TempData::~TempData() {
    if (schemas_.isEmpty() && serverDatabase_.isEmpty())
        return;
    try {
        auto admin = Database::openPostgres(server(), {});
        for (const QString& schema : std::as_const(schemas_))
            admin->exec(QStringLiteral("drop schema if exists %1 cascade").arg(schema));
        if (!serverDatabase_.isEmpty())
            admin->exec(
                QStringLiteral("drop database if exists %1 with (force)").arg(serverDatabase_));
    } catch (const DbError& e) {
        ADD_FAILURE() << "cannot drop the test schemas: " << e.message().toStdString();
    }
}

bool TempData::pointAtServer(const QString& copyOf) {
    if (!onPostgres())
        return false;
    static int made = 0;
    // The process id and a per-process counter keep names distinct across test processes sharing
    // the server and across TempData objects in one process.
    serverDatabase_ = QStringLiteral("d%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    const QString from = copyOf.isEmpty() ? QString() : QStringLiteral(" template ") + copyOf;
    Database::openPostgres(server(), {})
        ->exec(QStringLiteral("create database %1%2").arg(serverDatabase_, from));
    // The host and port come from the server URL's query items, and the user from its user-info
    // part.
    const QUrl url(server());
    const QUrlQuery query(url);
    const QString ini = file(QStringLiteral("login.ini"));
    const QString section = QStringLiteral("database");
    util::writeIni(ini, section, QStringLiteral("engine"), QStringLiteral("postgresql"));
    util::writeIni(ini, section, QStringLiteral("host"), query.queryItemValue("host"));
    util::writeIni(ini, section, QStringLiteral("port"), query.queryItemValue("port"));
    util::writeIni(ini, section, QStringLiteral("user"), url.userName());
    util::writeIni(ini, section, QStringLiteral("database"), serverDatabase_);
    return true;
}

std::unique_ptr<Database> TempData::openDb(const QString& name) const {
    Database::Options o;
    o.logDir = QDir(path()).filePath(QStringLiteral("logs"));
    if (!onPostgres()) {
        auto db = Database::openSqlite(file(name), o);
        schema::ensure(*db);
        return db;
    }
    auto db = Database::openPostgres(server(), o);
    // Each name gets one schema, made on first use and reused by later openDb calls. search_path
    // is set on every new connection because the setting belongs to the connection.
    QString& schema = schemas_[name];
    if (schema.isEmpty()) {
        static int made = 0;
        schema = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        db->exec(QStringLiteral("create schema %1").arg(schema));
    }
    db->exec(QStringLiteral("set search_path to %1").arg(schema));
    schema::ensure(*db);
    return db;
}

QString sourceDir() {
    return qEnvironmentVariable("LQS_SOURCE_DIR");
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

// Afterwards the baseinfo row of maxvalue holds the highest id left in baseinfo, or 0 when none
// remain.
void removeStarterLists(Database& db) {
    db.exec(QStringLiteral("delete from baseinfo where flag in (13, 305)"));
    db.exec(QStringLiteral("delete from maxvalue where tablename='baseinfo'"));
    db.exec(QStringLiteral("insert into maxvalue(tablename, id) "
                           "select 'baseinfo', coalesce(max(id), 0) from baseinfo"));
}
