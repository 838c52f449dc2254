#include "temp_data.h"

#include "schema.h"

#include <QDir>

TempData::TempData() {
    dir_.setAutoRemove(true);
}

std::unique_ptr<Database> TempData::openDb(const QString& name) const {
    Database::Options o;
    o.logDir = QDir(path()).filePath(QStringLiteral("logs"));
    auto db = Database::openSqlite(file(name), o);
    schema::ensure(*db);
    return db;
}

QString sourceDir() {
    return qEnvironmentVariable("LQS_SOURCE_DIR");
}
