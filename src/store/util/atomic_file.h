#pragma once

#include <QByteArray>
#include <QString>

namespace util {

// Our temporary files carry this mark in their names, so that what a killed
// run left behind is known for ours and removed at the next start.
inline const QString kTemporaryMark = QStringLiteral(".lqstmp");

// A new unused temporary name beside the final file:
// "<final>.<8 random letters or digits>.lqstmp".
QString temporaryNameFor(const QString& finalPath);

// Replaces the file's content in one step: the bytes go to a temporary file
// beside it, are flushed to the disk and renamed over the file, so the file
// is either the old one or the complete new one. A file that existed keeps
// its permissions. False when anything failed; the temporary file is then gone.
bool replaceFileContent(const QString& path, const QByteArray& bytes);

} // namespace util
