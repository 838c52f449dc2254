/*
 * Path and file helpers that return a TextResult. Names and extensions are found after the last
 * "/" or "\", and copyFile looks for a free numbered name instead of replacing a file.
 */
#include "util/file_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace util {

namespace {

// Enough for any folder a person keeps; stops a runaway loop on a full disk.
constexpr int kMaxCopyNumber = 10000;

// lastIndexOf gives -1 when there is no separator, so the name starts at 0 and the whole path is
// the name.
qsizetype nameStart(const QString& path) {
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
}

// "dir/name.ext", 2 -> "dir/name (2).ext"
QString numbered(const QString& path, int n) {
    const qsizetype start = nameStart(path);
    const QString ext = fileExtension(path);
    const QString stem = path.mid(start, path.size() - start - ext.size());
    return path.left(start) + stem + QStringLiteral(" (%1)").arg(n) + ext;
}

} // namespace

TextResult renameFile(const QString& oldPath, const QString& newPath) {
    if (QFile::rename(oldPath, newPath))
        return TextResult::success(newPath);
    return TextResult::failure(kRenameFailed + oldPath + QStringLiteral(" To ") + newPath);
}

TextResult fileNameOf(const QString& path) {
    const QString name = path.mid(nameStart(path));
    if (name.isEmpty())
        return TextResult::failure(QStringLiteral("文件路径") + path +
                                   QStringLiteral("错误，无法得到改路径下的文件名！"));
    return TextResult::success(name);
}

QString fileExtension(const QString& path) {
    const QString name = path.mid(nameStart(path));
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last dot of the name part counts: "a.tar.gz" gives ".gz", and a dot in a folder
    // name is ignored.
    return dot < 0 ? QString() : name.mid(dot);
}

TextResult copyFile(const QString& source, const QString& target) {
    if (!QFileInfo(source).isFile())
        return TextResult::failure(QStringLiteral("%1: not a file").arg(source));
    QString wanted = target;
    // A folder target is turned into a path inside it named like the source.
    if (QFileInfo(target).isDir())
        wanted = QDir(target).filePath(QFileInfo(source).fileName());

    QString candidate = wanted;
    // The plain name is tried first, then "(2)" up to "(9999)"; the name made in the last round is
    // never tried.
    for (int n = 2; n <= kMaxCopyNumber; ++n) {
        if (!QFileInfo::exists(candidate)) {
            QFile file(source);
            if (file.copy(candidate))
                return TextResult::success(candidate);
            // Someone else took the name meanwhile: try the next one.
            if (!QFileInfo::exists(candidate))
                return TextResult::failure(file.errorString().isEmpty()
                                               ? QStringLiteral("copy failed")
                                               : file.errorString());
        }
        candidate = numbered(wanted, n);
    }
    return TextResult::failure(QStringLiteral("%1: no free name").arg(wanted));
}

} // namespace util
