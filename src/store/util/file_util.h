#pragma once

#include "util/text_result.h"

#include <QString>

namespace util {

inline const QString kRenameFailed = QStringLiteral("文件改名失败！");

// Renames a file; never replaces an existing one. On failure the error is
// kRenameFailed + old + " To " + new. The value is the new path.
TextResult renameFile(const QString& oldPath, const QString& newPath);

// The name part of a path ("/" and "\" both separate). A path without a name
// part fails with "文件路径" + path + "错误，无法得到改路径下的文件名！".
TextResult fileNameOf(const QString& path);

// The extension with its dot (".jbk"), or the empty text.
QString fileExtension(const QString& path);

// Copies a file byte for byte. A target that is a folder receives the file
// under its own name; a target that exists is never replaced: the copy gets
// the first free name "name (2).ext", "name (3).ext", … The value is the path
// written; the error is the system's reason.
TextResult copyFile(const QString& source, const QString& target);

} // namespace util
