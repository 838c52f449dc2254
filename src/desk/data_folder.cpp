/*
 * Chooses the data folder from the environment, then a portable executable folder, then the
 * platform's generic data folder plus "luanqishe", which may not exist yet.
 */
#include "data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString resolveDataFolder() {
    const QString home = qEnvironmentVariable("LUANQISHE_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    const QString exeDir = QCoreApplication::applicationDirPath();
    // A writable executable folder without fw.db is not chosen, so a fresh install beside the
    // program uses the app-data folder.
    if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable() &&
        QFileInfo::exists(QDir(exeDir).filePath(QStringLiteral("fw.db"))))
        return exeDir;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("luanqishe"));
}
