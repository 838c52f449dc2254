#pragma once

#include "database.h"

#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh data folder per test, removed afterwards. When LUANQISHE_TEST_PG
// names a PostgreSQL server, the databases it opens live there instead, each
// in a schema of its own that goes with the folder.
class TempData {
public:
    TempData();
    ~TempData();
    TempData(const TempData&) = delete;
    TempData& operator=(const TempData&) = delete;
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // fw.db in the folder with the full schema.
    std::unique_ptr<Database> openDb(const QString& name = QStringLiteral("fw.db")) const;
    // On PostgreSQL: a database of the folder's own on the server, named in
    // login.ini [database], so that the data module and the command line use
    // it; a copy of `copyOf` when one is named. False, and nothing written, on
    // SQLite.
    bool pointAtServer(const QString& copyOf = {});
    // The database pointAtServer() made; empty before.
    const QString& serverDatabase() const { return serverDatabase_; }

private:
    QTemporaryDir dir_;
    mutable QHash<QString, QString> schemas_; // database name -> server schema
    QString serverDatabase_;                  // made by pointAtServer()
};

// Whether the tests run against a PostgreSQL server (LUANQISHE_TEST_PG).
bool onPostgres();

// The first column of every row of a query, joined with commas.
// A new database comes with starter room types and payment methods; fixtures
// that bring their own lists at fixed ids start without them.
void removeStarterLists(Database& db);

QString joined(Database& db, const QString& sql, const QVariantList& values = {});

// The source tree, for test fixtures shipped with the code.
QString sourceDir();

// A file's bytes (empty when it cannot be read), and a file written whole
// (a failure is a test failure).
QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
