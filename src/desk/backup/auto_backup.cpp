/*
 * Runs and tracks automatic backups of a data folder. Settings come from login.ini, and the last
 * run is recorded in autobackup.ini in the data folder. runAutoBackup writes a timestamped
 * auto-<stamp>.jbk and checks it by reading it back. Only after that check passes does it delete
 * older automatic backups under the rotation rule. It records the attempt whether it succeeds or
 * fails. autoBackupAtStart runs it only when no attempt is recorded for today and then builds the
 * stale warning from the freshly re-read state. autoBackupNow always runs it.
 */
#include "auto_backup.h"

#include "backup_service.h"
#include "private_files.h"
#include "server_backup.h"
#include "util/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <functional>
#include <map>

namespace {

const QString kSection = QStringLiteral("backup");
const QString kStateSection = QStringLiteral("auto");
const QString kPrefix = QStringLiteral("auto-");
const QString kStampFormat = QStringLiteral("yyyyMMdd-hhmmss");
const QString kShownFormat = QStringLiteral("yyyy-MM-dd hh:mm");

// Falls back to the default when the value is missing, not a whole number, zero or negative. For
// example, "0" or "abc" gives the fallback.
int positive(const QString& loginIni, const QString& key, int fallback) {
    bool ok = false;
    const int n = util::readIni(loginIni, kSection, key).trimmed().toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

QString stateFile(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("autobackup.ini"));
}

// Parses only the 15 characters after the prefix as the stamp. A collision name such as
// auto-<stamp>-2.jbk therefore parses to the same time as auto-<stamp>.jbk. A name that is not a
// valid stamp gives an invalid time, and rotation leaves that file alone.
QDateTime stampOf(const QString& fileName) {
    if (!fileName.startsWith(kPrefix) || !fileName.endsWith(QLatin1String(".jbk")))
        return {};
    return QDateTime::fromString(fileName.mid(kPrefix.size(), kStampFormat.size()), kStampFormat);
}

// Newlines in the message become spaces so the value stays on one ini line. An invalid time is
// written as an empty value. The file is made private after every write.
void writeState(const QString& dataFolder, const AutoBackupState& s) {
    const QString file = stateFile(dataFolder);
    auto put = [&](const char* key, const QString& value) {
        util::writeIni(file, kStateSection, QLatin1String(key), value);
    };
    put("last_attempt", s.lastAttempt.toString(Qt::ISODate));
    put("last_ok", s.lastOk ? QStringLiteral("1") : QStringLiteral("0"));
    put("last_message", QString(s.lastMessage).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    put("last_good", s.lastGood.toString(Qt::ISODate));
    makePrivate(file);
}

} // namespace

BackupSettings readBackupSettings(const QString& loginIni) {
    BackupSettings s;
    s.folder = util::readIni(loginIni, kSection, QStringLiteral("folder")).trimmed();
    s.daily = positive(loginIni, QStringLiteral("daily"), s.daily);
    s.weekly = positive(loginIni, QStringLiteral("weekly"), s.weekly);
    s.monthly = positive(loginIni, QStringLiteral("monthly"), s.monthly);
    s.generations = positive(loginIni, QStringLiteral("generations"), s.generations);
    s.warnDays = positive(loginIni, QStringLiteral("warn_days"), s.warnDays);
    return s;
}

// A relative folder setting resolves against the data folder; an absolute one is used as given.
QString autoBackupFolder(const QString& dataFolder, const BackupSettings& settings) {
    if (!settings.folder.isEmpty())
        return QDir(dataFolder).absoluteFilePath(settings.folder);
    return QDir(dataFolder).filePath(QStringLiteral("backup"));
}

// When the file or a key is missing, the times come back invalid, which makes the backup due and
// the warning appear.
AutoBackupState readAutoBackupState(const QString& dataFolder) {
    const QString file = stateFile(dataFolder);
    auto get = [&](const char* key) {
        return util::readIni(file, kStateSection, QLatin1String(key));
    };
    AutoBackupState s;
    s.lastAttempt = QDateTime::fromString(get("last_attempt"), Qt::ISODate);
    s.lastOk = util::isSwitchOn(get("last_ok"));
    s.lastMessage = get("last_message");
    s.lastGood = QDateTime::fromString(get("last_good"), Qt::ISODate);
    return s;
}

// Compares dates only. Any attempt today counts, including a failed one, so a failed backup is not
// retried at the next start of the same day.
bool autoBackupDue(const AutoBackupState& state, const QDate& today) {
    return !state.lastAttempt.isValid() || state.lastAttempt.date() != today;
}

QStringList backupsToRotate(const QString& folder, const BackupSettings& settings) {
    // Two files with the same parsed stamp share a key, and emplace keeps only the first. The
    // second is never rotated.
    std::map<QDateTime, QString, std::greater<>> byTime; // newest first
    for (const QString& name :
         QDir(folder).entryList({kPrefix + QStringLiteral("*.jbk")}, QDir::Files))
        if (const QDateTime t = stampOf(name); t.isValid())
            byTime.emplace(t, name);
    // A day within the daily window keeps its first backup besides its last,
    // so that a mistake made during the day can be undone back to the morning.
    QHash<QDate, QDateTime> firstOfDay;
    // The loop runs newest first and each insert overwrites, so each day ends up mapped to its
    // oldest backup.
    for (const auto& [time, name] : byTime)
        firstOfDay.insert(time.date(), time); // the oldest comes last
    QSet<QString> days, weeks, months;
    QStringList doomed;
    bool newest = true;
    // The newest backup of all is kept outright. An older backup is also kept when it is the first
    // of a day whose newest backup already claimed a daily slot. Beyond those, a backup survives
    // only by claiming a day, week or month bucket.
    for (const auto& [time, name] : byTime) {
        const QDate d = time.date();
        int weekYear = 0;
        const int week = d.weekNumber(&weekYear);
        const QString day = d.toString(Qt::ISODate);
        // Weeks are ISO weeks keyed with their week-year, so a late-December date can fall into
        // week 1 of the next year.
        const QString weekKey = QStringLiteral("%1-%2").arg(weekYear).arg(week);
        const QString month = d.toString(QStringLiteral("yyyy-MM"));
        bool keep = newest || (days.contains(day) && firstOfDay.value(d) == time);
        newest = false;
        // Only the first backup met in a bucket, which is its newest, claims it, and only until
        // `limit` distinct buckets are taken. With daily = 7, that covers the seven most recent
        // days that have backups, not the last seven calendar days.
        auto claim = [&keep](QSet<QString>& seen, const QString& key, int limit) {
            if (seen.contains(key) || seen.size() >= limit)
                return;
            seen.insert(key);
            keep = true;
        };
        claim(days, day, settings.daily);
        claim(weeks, weekKey, settings.weekly);
        claim(months, month, settings.monthly);
        if (!keep)
            doomed << QDir(folder).filePath(name);
    }
    return doomed;
}

Outcome runAutoBackup(const QString& dataFolder, const BackupSettings& settings,
                      const QDateTime& now) {
    AutoBackupState state = readAutoBackupState(dataFolder);
    state.lastAttempt = now;
    const QString folder = autoBackupFolder(dataFolder, settings);
    // The stamp has one-second resolution. A second run within the same second gets a -2, then -3,
    // suffix instead of overwriting.
    const QString stem = QDir(folder).filePath(kPrefix + now.toString(kStampFormat));
    QString target = stem + QStringLiteral(".jbk");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QStringLiteral("-%1.jbk").arg(n);
    Outcome o = Outcome::success();
    // A failure here skips the backup and the check but still reaches the state write below.
    if (!QDir().mkpath(folder))
        o = Outcome::failure(QStringLiteral("无法建立备份文件夹: %1").arg(folder));
    if (o) {
        makePrivate(folder);
        o = backupDataFolder(dataFolder, target);
    }
    if (o) {
        // Read back from the disk: what was written is what can be restored.
        if (Outcome readBack = checkBackupFile(target); !readBack) {
            QFile::remove(target);
            o = Outcome::failure(QStringLiteral("备份文件读回检查未通过: ") + readBack.message);
        }
    }
    state.lastOk = o.ok;
    if (o) {
        state.lastGood = now;
        state.lastMessage = target;
        // Rotation happens only after a good backup, so the folder is never thinned while the
        // newest file is bad. Removal failures are ignored.
        for (const QString& old : backupsToRotate(folder, settings))
            QFile::remove(old);
    } else {
        state.lastMessage = o.message;
    }
    writeState(dataFolder, state);
    // On success the outcome carries the new file's path.
    return o ? Outcome::success(target) : o;
}

namespace {
BackupSettings settingsOf(const QString& dataFolder) {
    return readBackupSettings(QDir(dataFolder).filePath(QStringLiteral("login.ini")));
}
} // namespace

// The state is read a second time so the warning reflects what the backup just recorded. The
// backup's own outcome is dropped; a failure shows up only through that state.
QString autoBackupAtStart(const QString& dataFolder, const QDateTime& now) {
    const BackupSettings settings = settingsOf(dataFolder);
    if (autoBackupDue(readAutoBackupState(dataFolder), now.date()))
        runAutoBackup(dataFolder, settings, now);
    return staleBackupWarning(readAutoBackupState(dataFolder), settings, now.date(),
                              autoBackupFolder(dataFolder, settings));
}

Outcome autoBackupNow(const QString& dataFolder, const QDateTime& now) {
    return runAutoBackup(dataFolder, settingsOf(dataFolder), now);
}

// The time shown is that of the last attempt, not of the last good backup.
QString autoBackupStatusText(const AutoBackupState& state) {
    if (!state.lastAttempt.isValid())
        return QStringLiteral("自动备份：尚未进行");
    if (state.lastOk)
        return QStringLiteral("自动备份：%1 成功").arg(state.lastAttempt.toString(kShownFormat));
    return QStringLiteral("自动备份：%1 失败！").arg(state.lastAttempt.toString(kShownFormat));
}

QString staleBackupWarning(const AutoBackupState& state, const BackupSettings& settings,
                           const QDate& today, const QString& folder) {
    // Counts whole calendar days. With warnDays = 3, a good backup three days ago shows no
    // warning, while one four days ago, or none at all, does.
    if (state.lastGood.isValid() && state.lastGood.date().daysTo(today) <= settings.warnDays)
        return {};
    const QString when = state.lastGood.isValid()
                             ? QStringLiteral("最近一次成功的自动备份在 %1，已超过 %2 天。")
                                   .arg(state.lastGood.toString(kShownFormat))
                                   .arg(settings.warnDays)
                             : QStringLiteral("还没有成功的自动备份。");
    return when + QStringLiteral("\n请检查备份文件夹: %1").arg(folder);
}
