#pragma once

#include "outcome.h"

#include <QString>
#include <functional>

// Backup copies of fw.db ("*.jbk") and the checks a file passes before it
// may replace the working database.

inline const QString kBackupExists = QStringLiteral("该文件已经存在,请手工删除该文件,再进行备份?");

// The backup file for the name the user chose: its extension becomes ".jbk"
// ("a.txt" -> "a.jbk"); a name without an extension gets one
// ("2024年3月" -> "2024年3月.jbk").
QString backupTargetName(const QString& chosen);

// A consistent copy of the live database, safe while the program works on
// it, checked with integrity_check and sealed with its length and SHA-256
// before it takes its name. An existing target is never replaced; a killed
// run leaves only a temporary file that the next run removes.
Outcome backupDatabase(const QString& livePath, const QString& target);

// Makes the database image of a backup in a new file of ours at `part`.
using BackupImageMaker = std::function<Outcome(const QString& part)>;

// What every backup does around its image: an existing target is refused;
// the image is made under a temporary name beside the target (listed in the
// data folder until done), made to stand alone (no write-ahead log),
// checked with integrity_check, sealed, and named in one step that never
// replaces a file.
Outcome writeBackup(const QString& dataFolder, const QString& target,
                    const BackupImageMaker& makeImage);

// Whether a file is a healthy database of this program that this version
// can open: a sealed backup must match its seal; a plain database file (a
// copy made by hand) must be as long as its header says. The failure is the
// message for the user, naming `shownPath` (default: the file). Writes nothing.
Outcome checkBackupFile(const QString& path, const QString& shownPath = {});

// The checks of a database image without seal: length against the header,
// integrity_check, our tables, a version this program can open.
Outcome checkDatabaseImage(const QString& path, const QString& shownPath);

// Messages of the checks, each with the file's path.
namespace backup_messages {
QString missing(const QString& path);
QString unreadable(const QString& path);
QString notADatabase(const QString& path);
QString damaged(const QString& path);
QString incomplete(const QString& path);
QString sealBroken(const QString& path);
QString foreign(const QString& path);
} // namespace backup_messages
