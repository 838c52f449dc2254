#include "temp_data.h"

#include "schema.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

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

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}
