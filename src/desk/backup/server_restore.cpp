/*
 * Restores a backup onto a database server in two phases. prepare() lets a RestoreJob check the
 * file and stage a copy beside the folder's fw.db, then opens that copy as SQLite and brings its
 * schema forward. commit() hands the staged database to migration::replaceRows, whose callback
 * first backs up the server's current data into a before-restore-<time>.jbk in the auto-backup
 * folder. staged_ links the two phases, so commit() refuses to run before a successful prepare();
 * after a success the oldest kept backups beyond the configured generations are deleted.
 */
#include "server_restore.h"

#include "auto_backup.h"
#include "database.h"
#include "migration.h"
#include "private_files.h"
#include "restore_job.h"
#include "schema.h"
#include "server_backup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kKeptPrefix = QStringLiteral("before-restore-");
const QString kJbk = QStringLiteral(".jbk");
const QString kStampFormat = QStringLiteral("yyyyMMdd-hhmmss");
const QString kFailed = QStringLiteral("数据恢复失败，服务器上的数据未改动!\n");

QString backedUpTo(const QString& path) {
    return QStringLiteral("服务器上原有的数据已备份到 %1").arg(QDir::toNativeSeparators(path));
}

QString loginIni(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("login.ini"));
}

// "yyyyMMdd-hhmmss" sorts by time; a "-2" of the same second comes after its first.
std::pair<QString, int> keptOrder(const QString& name) {
    // Strips the prefix and the four characters of ".jbk": "before-restore-yyyyMMdd-hhmmss-2.jbk"
    // keys as ("yyyyMMdd-hhmmss", 2), a name without suffix as 1; toInt puts "-10" after "-9".
    const QString stamp = name.mid(kKeptPrefix.size(), name.size() - kKeptPrefix.size() - 4);
    return {stamp.left(15), stamp.size() > 16 ? stamp.mid(16).toInt() : 1};
}

// The list comes sorted oldest first, so the oldest go until keep remain.
void pruneKept(const QString& folder, int keep) {
    QStringList all = ServerRestore::keptBackups(folder);
    while (all.size() > keep)
        QFile::remove(all.takeFirst());
}

} // namespace

// The job only stages a copy beside fw.db; its commit() is never called here, so the local file is
// not replaced.
ServerRestore::ServerRestore(QString dataFolder, QString backupFile)
    : dataFolder_(std::move(dataFolder)),
      job_(std::make_unique<RestoreJob>(QDir(dataFolder_).filePath(QStringLiteral("fw.db")),
                                        std::move(backupFile))) {}

// Members die in reverse order, so staged_ closes the staged database before job_'s destructor
// deletes its file.
ServerRestore::~ServerRestore() = default;

QString ServerRestore::unsealedNotice() const {
    return job_->unsealedNotice();
}

Outcome ServerRestore::prepare() {
    // Dropping an earlier staged database first frees the file that the job deletes and writes
    // again on a repeated prepare().
    staged_.reset();
    if (Outcome o = job_->prepare(); !o)
        return o;
    try {
        Database::Options o;
        o.create = false;
        o.quickCheck = false; // checked whole by the job
        o.logDir = QDir(dataFolder_).filePath(QStringLiteral("logs"));
        staged_ = Database::openSqlite(job_->stagedPath(), o);
        // The schema is brought forward in the staged copy only, never in the chosen backup file.
        schema::ensure(*staged_);
    } catch (const DbError& e) {
        staged_.reset();
        return Outcome::failure(QStringLiteral("所选备份无法读取，不能恢复！\n") + e.message());
    }
    return Outcome::success();
}

QString ServerRestore::newKeptPath(const QString& folder) const {
    const QString stem =
        QDir(folder).filePath(kKeptPrefix + QDateTime::currentDateTime().toString(kStampFormat));
    // Clashes within one second get "-2", "-3" before ".jbk", the order keptOrder expects.
    QString path = stem + kJbk;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1").arg(n) + kJbk;
    return path;
}

QStringList ServerRestore::keptBackups(const QString& folder) {
    const QDir dir(folder);
    QStringList names = dir.entryList({kKeptPrefix + QLatin1Char('*') + kJbk}, QDir::Files);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return keptOrder(a) < keptOrder(b); });
    QStringList paths;
    for (const QString& n : names)
        paths << dir.filePath(n);
    return paths;
}

Outcome ServerRestore::commit(Database& server) {
    if (!staged_)
        return Outcome::failure(QStringLiteral("备份文件尚未检查"));
    // The backup folder and the number of generations are read from login.ini at each commit.
    const BackupSettings settings = readBackupSettings(loginIni(dataFolder_));
    const QString folder = autoBackupFolder(dataFolder_, settings);
    // The server is still untouched at this point, hence the kFailed prefix.
    if (!QDir().mkpath(folder))
        return Outcome::failure(kFailed + QStringLiteral("无法建立备份文件夹: %1").arg(folder));
    makePrivate(folder);
    const QString kept = newKeptPath(folder);
    // The backup runs on the same connection as the replacement; its failure is prefixed so the
    // user sees which step went wrong.
    const migration::Copied replaced = migration::replaceRows(*staged_, server, [&] {
        const Outcome o = backupConnected(server, kept, dataFolder_);
        return o ? o : Outcome::failure(QStringLiteral("备份服务器上现有的数据失败: ") + o.message);
    });
    if (!replaced.outcome) {
        // A copy that was made stays: it holds the data the server still has.
        QString message = kFailed + replaced.outcome.message;
        if (QFileInfo::exists(kept))
            message += QLatin1Char('\n') + backedUpTo(kept);
        return Outcome::failure(message);
    }
    // kept_ changes only on success; after a failure it still names an earlier commit's backup or
    // is empty.
    kept_ = kept;
    pruneKept(folder, settings.generations);
    return Outcome::success();
}

Outcome ServerRestore::commitToFolderServer() {
    std::unique_ptr<Database> server;
    try {
        server = openFolderServer(dataFolder_);
    } catch (const DbError& e) {
        return Outcome::failure(kFailed + e.message());
    }
    if (!server)
        return Outcome::failure(kFailed + QStringLiteral("login.ini 没有指定数据库服务器"));
    return commit(*server);
}

QString ServerRestore::keptNotice() const {
    return backedUpTo(kept_);
}
