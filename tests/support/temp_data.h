#pragma once

#include "database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh data folder per test, removed afterwards.
class TempData {
public:
    TempData();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // fw.db in the folder with the full schema.
    std::unique_ptr<Database> openDb(const QString& name = QStringLiteral("fw.db")) const;

private:
    QTemporaryDir dir_;
};

// The source tree, for test fixtures shipped with the code.
QString sourceDir();

// A file's bytes (empty when it cannot be read), and a file written whole
// (a failure is a test failure).
QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
