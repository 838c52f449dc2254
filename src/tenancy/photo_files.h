#pragma once

#include "util/text_result.h"

#include <QDateTime>
#include <QImage>
#include <QString>

// Where tenant photos go and how they are named: image/<base>_<stamp>.jpg in
// the data folder, the base being the client's name and identity-card number.
namespace photo_files {

// Base name for a client: name + "_" + identity-card number.
QString baseName(const QString& clientName, const QString& idNumber);

// The file name for a picture taken at `at`. The stamp is year, month, day,
// hour, then seconds before minutes, as photo files have always been named.
// Characters that would leave the folder or that file systems refuse become "_".
QString fileName(const QString& base, const QDateTime& at);

// Saves the picture as a JPEG of quality 75 under <dataFolder>/image/,
// creating the folder when it is missing. The full path, or why it failed.
util::TextResult save(const QImage& picture, const QString& dataFolder, const QString& base,
                      const QDateTime& at);

} // namespace photo_files
