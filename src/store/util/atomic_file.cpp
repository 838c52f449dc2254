/*
 * Replaces a file's content without ever leaving it half written. temporaryNameFor picks an unused
 * name beside the target, replaceFileContent writes and flushes the bytes there, then renameOver
 * moves that file over the target. On Windows MoveFileExW replaces with write-through; elsewhere
 * rename is followed by an fsync of the folder. On any failure the temporary file is removed and
 * the result is false.
 */
#include "util/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace util {

namespace {

// Eight characters from 36 letters and digits; temporaryNameFor redraws when the name is taken.
QString randomTag() {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString tag;
    for (int i = 0; i < 8; ++i)
        tag += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(36)]);
    return tag;
}

// flush moves Qt's buffer to the system, and fsync or FlushFileBuffers moves the system's cache to
// the disk; without both, a power cut after the rename could leave the new name on empty content.
bool flushToDisk(QFile& file) {
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))) != 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool renameOver(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()),
                       reinterpret_cast<const wchar_t*>(to.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    // The new name itself survives a power cut only once its folder is on the disk.
    const int dir = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is not a failure: the rename has already happened.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
#endif
}

} // namespace

QString temporaryNameFor(const QString& finalPath) {
    QString name;
    // Drawn until no file has the name. The check and the later open are separate steps, and the
    // open with NewOnly fails if the name was taken in between.
    do
        name = finalPath + QLatin1Char('.') + randomTag() + kTemporaryMark;
    while (QFileInfo::exists(name));
    return name;
}

bool replaceFileContent(const QString& path, const QByteArray& bytes) {
    const QString part = temporaryNameFor(path);
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // Permissions are copied before any byte is written, so an owner-only file never becomes
    // readable to others.
    if (QFileInfo::exists(path))
        out.setPermissions(QFile::permissions(path));
    // A short write counts as failure just like a failed flush.
    const bool written = out.write(bytes) == bytes.size() && flushToDisk(out);
    out.close();
    if (written && renameOver(part, path))
        return true;
    QFile::remove(part);
    return false;
}

} // namespace util
