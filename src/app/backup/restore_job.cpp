#include "restore_job.h"

#include "backup_service.h"
#include "durable_copy.h"
#include "sqlite_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kWal = QStringLiteral("-wal");
const QString kShm = QStringLiteral("-shm");

} // namespace

RestoreJob::RestoreJob(QString livePath, QString backupFile)
    : live_(std::move(livePath)), backup_(std::move(backupFile)) {}

RestoreJob::~RestoreJob() {
    if (prepared_)
        QFile::remove(stagedPath());
}

Outcome RestoreJob::prepare() {
    if (Outcome o = checkBackupFile(backup_); !o)
        return o;
    const QString folder = QFileInfo(live_).absolutePath();
    if (!QFileInfo(folder).isDir())
        return Outcome::failure(QStringLiteral("数据文件夹不存在: ") + folder);
    prepared_ = true;
    if (Outcome o = copyFileDurably(backup_, stagedPath()); !o)
        return Outcome::failure(QStringLiteral("复制备份文件失败: ") + o.message);
    // The copy is what goes live, so it is the copy that must pass.
    return checkBackupFile(stagedPath());
}

// Folds the write-ahead log into the live file, so that the kept copy is
// complete and no log of the old database is left to be replayed into the new one.
Outcome RestoreJob::settleLiveLog() {
    if (!QFileInfo::exists(live_ + kWal))
        return Outcome::success();
    SqliteFile live(live_, SqliteFile::Mode::Existing);
    if (live.isOpen())
        live.column(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    live.close();
    if (QFileInfo(live_ + kWal).size() > 0)
        return Outcome::failure(QStringLiteral("数据库正被其他程序使用，请关闭后再恢复: ") + live_);
    QFile::remove(live_ + kWal);
    return Outcome::success();
}

Outcome RestoreJob::commit() {
    if (!prepared_)
        return Outcome::failure(QStringLiteral("备份文件尚未检查"));
    if (QFileInfo::exists(live_)) {
        if (Outcome o = settleLiveLog(); !o)
            return o;
        if (Outcome o = copyFileDurably(live_, keptPath()); !o)
            return Outcome::failure(QStringLiteral("保留原数据库失败: ") + o.message);
    }
    QFile::remove(live_ + kShm);
    if (Outcome o = replaceFile(stagedPath(), live_); !o)
        return Outcome::failure(QStringLiteral("替换数据库失败: ") + o.message);
    prepared_ = false;
    syncFolder(QFileInfo(live_).absolutePath());
    return Outcome::success();
}
