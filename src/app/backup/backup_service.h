#pragma once

#include "outcome.h"

#include <QString>

// Backup copies of fw.db ("*.jbk") and putting one back in its place.

inline const QString kBackupExists = QStringLiteral("该文件已经存在,请手工删除该文件,再进行备份?");

// The backup file for the name the user chose: its extension becomes ".jbk"
// ("a.txt" -> "a.jbk"); a name without an extension gets one
// ("2024年3月" -> "2024年3月.jbk").
QString backupTargetName(const QString& chosen);

// A consistent copy of the live database, safe while the program works on
// it, checked with integrity_check before it takes its name. An existing
// target is never replaced.
Outcome backupDatabase(const QString& livePath, const QString& target);

// Whether a file is a healthy database of this program that this version
// can open; the failure is the message for the user. Writes nothing.
Outcome checkBackupFile(const QString& path);
