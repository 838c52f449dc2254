#pragma once

#include "outcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Automatic backups: on the first start of each day and when the main
// window closes (and from cron through the command-line tool), a sealed
// backup into the backup folder, read back and checked, then rotated.

// Settings, in login.ini section [backup]; an empty or invalid value takes
// the default.
struct BackupSettings {
    QString folder;      // "folder": where automatic backups go; empty: <data folder>/backup
    int daily = 7;       // "daily": first and last backup of each of the last N days
    int weekly = 4;      // "weekly": ... of each of the last N weeks
    int monthly = 12;    // "monthly": ... of each of the last N months
    int generations = 5; // "generations": databases kept by restore (fw.db.bak-<time>)
    int warnDays = 3;    // "warn_days": warn at login when the last good backup is older
};
BackupSettings readBackupSettings(const QString& loginIni);
QString autoBackupFolder(const QString& dataFolder, const BackupSettings& settings);

// The last automatic backup, kept in <data folder>/autobackup.ini.
struct AutoBackupState {
    QDateTime lastAttempt;
    bool lastOk = false;
    QString lastMessage; // the file on success, the reason on failure
    QDateTime lastGood;
};
AutoBackupState readAutoBackupState(const QString& dataFolder);

// Whether today's automatic backup is still to be made.
bool autoBackupDue(const AutoBackupState& state, const QDate& today);

// Backs up the data folder's database (fw.db or the server login.ini
// names), checks the file by reading it back, rotates the folder and records
// the result. Call while holding the folder lock.
Outcome runAutoBackup(const QString& dataFolder, const BackupSettings& settings,
                      const QDateTime& now);

// The automatic backups of the folder to delete under the rotation rule,
// given their times: each of the last `daily` days keeps its first and its
// last, each of the last weeks and months its newest; the newest of all is
// always kept.
QStringList backupsToRotate(const QString& folder, const BackupSettings& settings);

// The backup of a start: made when today's is still due. Returns the
// warning to show when the last good backup is too old (empty: none).
QString autoBackupAtStart(const QString& dataFolder, const QDateTime& now);
// The backup when the main window closes.
Outcome autoBackupNow(const QString& dataFolder, const QDateTime& now);

// For the status bar: "自动备份：yyyy-MM-dd hh:mm 成功" or "... 失败！" (the
// reason is in the state's lastMessage).
QString autoBackupStatusText(const AutoBackupState& state);
// The warning at login when the last good backup is older than warnDays;
// empty otherwise.
QString staleBackupWarning(const AutoBackupState& state, const BackupSettings& settings,
                           const QDate& today, const QString& folder);
