#pragma once

#include "outcome.h"

#include <QString>

class QFile;

// Copies a file byte for byte (its first `length` bytes when length >= 0)
// into a temporary file of ours beside the target, flushes it to the disk and
// renames it over the target, so the target is either the old file or the
// complete new one. The failure names the file and the reason in Chinese.
Outcome copyFileDurably(const QString& from, const QString& to, qint64 length = -1);

// Renames a file over another in one step (the target may exist).
Outcome replaceFile(const QString& from, const QString& to);

// Makes the names in a folder (renames, new files) survive a power cut.
void syncFolder(const QString& folder);

// Flushes an open file's content to the disk.
bool syncFile(QFile& file);

// Whether two paths name one file (links and other spellings included).
bool sameFile(const QString& a, const QString& b);

// Why writing `bytes` more into `path` failed, for the user: a full disk
// is named as such.
QString writeFailure(const QString& path, qint64 bytes = 0);
