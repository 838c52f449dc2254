/*
 * Prepares a data folder for a run. It creates the folder, takes the folder lock, sweeps temporary
 * files, and tightens permissions, stopping at the first failure.
 */
#include "data_folder_guard.h"

#include "auto_backup.h"
#include "folder_lock.h"
#include "private_files.h"
#include "temp_files.h"

#include <QDir>
#include <QFileInfo>

Outcome claimDataFolder(FolderLock& lock, const QString& folder) {
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return Outcome::failure(QStringLiteral("无法创建数据文件夹: %1").arg(folder));
    makePrivate(folder);
    // The lock is taken before the sweep, so temporary files of another live run on this folder
    // are never removed.
    if (Outcome o = lock.acquire(); !o)
        return o;
    const BackupSettings settings =
        readBackupSettings(QDir(folder).filePath(QStringLiteral("login.ini")));
    // The sweep also covers the automatic-backup folder, which is read from login.ini.
    TemporaryFiles(folder).sweep({autoBackupFolder(folder, settings)});
    makeDataFolderPrivate(folder);
    return Outcome::success();
}
