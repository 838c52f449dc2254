#include "restore_job.h"

#include "backup_seal.h"
#include "backup_service.h"
#include "durable_copy.h"
#include "private_files.h"
#include "sqlite_file.h"
#include "temp_files.h"
#include "unsealed_copy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kWal = QStringLiteral("-wal");
const QString kShm = QStringLiteral("-shm");
const QString kGeneration = QStringLiteral(".bak-");

bool hasLog(const QString& path) {
    return QFileInfo(path + kWal).size() > 0;
}

} // namespace

RestoreJob::RestoreJob(QString livePath, QString backupFile, int keepGenerations, Copier copier)
    : live_(std::move(livePath)), backup_(std::move(backupFile)), keep_(qMax(1, keepGenerations)),
      copy_(std::move(copier)) {
    if (!copy_)
        copy_ = [](const QString& from, const QString& to, qint64 length) {
            return copyFileDurably(from, to, length);
        };
}

RestoreJob::~RestoreJob() {
    if (!staged_.isEmpty())
        TemporaryFiles::removeWithCompanions(staged_);
}

Outcome RestoreJob::prepare() {
    using namespace backup_messages;
    const QFileInfo chosen(backup_);
    if (!chosen.isFile())
        return Outcome::failure(missing(backup_));
    if (!chosen.isReadable())
        return Outcome::failure(unreadable(backup_));
    if (sameFile(backup_, live_))
        return Outcome::failure(
            QStringLiteral("所选文件就是正在使用的数据库，不能用它恢复自己！\n%1").arg(backup_));
    const QString folder = QFileInfo(live_).absolutePath();
    if (!QFileInfo(folder).isDir())
        return Outcome::failure(QStringLiteral("数据文件夹不存在: ") + folder);
    if (!staged_.isEmpty())
        TemporaryFiles::removeWithCompanions(staged_);
    staged_ = TemporaryFiles::nameFor(live_);
    unsealedNotice_.clear();
    if (const auto s = seal::read(backup_)) {
        if (!seal::matches(backup_, *s))
            return Outcome::failure(sealBroken(backup_));
        return stageSealed(s->length);
    }
    const Outcome staged = hasLog(backup_) ? stageWithLog() : stagePlain();
    if (staged)
        unsealedNotice_ = unsealed_copy::notice(backup_, staged_);
    return staged;
}

// The sealed image is copied without its seal; the copy must hash to the
// seal too, so nothing changed on the way.
Outcome RestoreJob::stageSealed(qint64 length) {
    if (Outcome o = copy_(backup_, staged_, length); !o)
        return o;
    const auto s = seal::read(backup_);
    if (!s || !seal::imageMatches(staged_, *s))
        return Outcome::failure(backup_messages::sealBroken(backup_));
    return checkDatabaseImage(staged_, backup_);
}

// A database file copied by hand: checked before and after the copy, since
// the copy is what goes live.
Outcome RestoreJob::stagePlain() {
    if (Outcome o = checkDatabaseImage(backup_, backup_); !o)
        return o;
    if (Outcome o = copy_(backup_, staged_, -1); !o)
        return o;
    return checkDatabaseImage(staged_, backup_);
}

// A copied live database with its write-ahead log: the log holds committed
// transactions, so it is folded into a private copy before the checks.
Outcome RestoreJob::stageWithLog() {
    if (Outcome o = copy_(backup_, staged_, -1); !o)
        return o;
    if (Outcome o = copy_(backup_ + kWal, staged_ + kWal, -1); !o)
        return o;
    {
        SqliteFile copy(staged_, SqliteFile::Mode::Existing);
        const bool folded =
            copy.isOpen() && copy.column(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) &&
            copy.column(QStringLiteral("PRAGMA journal_mode=DELETE")) && copy.close();
        if (!folded || hasLog(staged_))
            return Outcome::failure(
                QStringLiteral("所选文件旁的日志文件(-wal)无法并入，不能恢复！\n%1")
                    .arg(backup_ + kWal));
    }
    return checkDatabaseImage(staged_, backup_);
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

QString RestoreJob::newGenerationPath() const {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString path = live_ + kGeneration + stamp;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = live_ + kGeneration + stamp + QStringLiteral("-%1").arg(n);
    return path;
}

QStringList RestoreJob::generations(const QString& livePath) {
    const QFileInfo live(livePath);
    QStringList names =
        live.dir().entryList({live.fileName() + kGeneration + QLatin1Char('*')}, QDir::Files);
    names.removeIf([](const QString& n) { return TemporaryFiles::isTemporary(n); });
    // "yyyyMMdd-hhmmss" sorts by time; a "-2" of the same second comes after its first.
    auto key = [](const QString& name) {
        const QString stamp = name.mid(name.indexOf(kGeneration) + kGeneration.size());
        return std::make_pair(stamp.left(15), stamp.size() > 16 ? stamp.mid(16).toInt() : 1);
    };
    std::sort(names.begin(), names.end(),
              [&key](const QString& a, const QString& b) { return key(a) < key(b); });
    QStringList paths;
    for (const QString& n : names)
        paths << live.dir().filePath(n);
    return paths;
}

void RestoreJob::pruneGenerations(int keep) const {
    QStringList all = generations(live_);
    while (all.size() > keep)
        QFile::remove(all.takeFirst());
}

Outcome RestoreJob::commit() {
    if (staged_.isEmpty())
        return Outcome::failure(QStringLiteral("备份文件尚未检查"));
    if (QFileInfo::exists(live_)) {
        if (Outcome o = settleLiveLog(); !o)
            return o;
        // Named before the pruning, so that it sorts after every kept one.
        const QString kept = newGenerationPath();
        // Room for the new one first, so that a run killed at any point
        // leaves no more than the kept number.
        pruneGenerations(keep_ - 1);
        if (Outcome o = copyFileDurably(live_, kept); !o)
            return Outcome::failure(QStringLiteral("保留原数据库失败: ") + o.message);
        makePrivate(kept);
        kept_ = kept;
    }
    makePrivate(staged_);
    QFile::remove(staged_ + kShm);
    QFile::remove(live_ + kShm);
    if (Outcome o = replaceFile(staged_, live_); !o)
        return Outcome::failure(QStringLiteral("替换数据库失败: ") + o.message);
    staged_.clear();
    syncFolder(QFileInfo(live_).absolutePath());
    pruneGenerations(keep_);
    return Outcome::success();
}
