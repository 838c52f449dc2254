#pragma once

#include "outcome.h"

#include <QString>

// Copies a file byte for byte into a temporary file beside the target,
// flushes it to the disk and renames it over the target, so the target is
// either the old file or the complete new one. The failure carries the reason.
Outcome copyFileDurably(const QString& from, const QString& to);

// Renames a file over another in one step (the target may exist).
Outcome replaceFile(const QString& from, const QString& to);

// Makes the names in a folder (renames, new files) survive a power cut.
void syncFolder(const QString& folder);
