/*
 * Copies a file durably by writing a private temporary sibling in chunks, syncing it to the disk,
 * renaming it onto the target and syncing the folder, so the target holds either its old content
 * or the whole new one. fsPath converts Qt paths for std::filesystem, which replaceFile and
 * sameFile use, and writeFailure turns a failed write into the user's message.
 */
#include "durable_copy.h"

#include "private_files.h"
#include "temp_files.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Read size per turn: 1 << 20 = 1,048,576 bytes, so memory stays bounded whatever the file's
// length.
constexpr qint64 kChunk = 1 << 20;
// Below this much free space a failed write is put down to a full disk.
constexpr qint64 kNearlyFull = 4 << 20;

// Windows takes wide strings; elsewhere QFile::encodeName gives the local 8-bit bytes.
std::filesystem::path fsPath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

// Example: 10 MiB still to write with 12 MiB free is below 10 + 4 MiB, so the disk is blamed; an
// invalid volume always gives the plain message.
QString writeFailure(const QString& path, qint64 bytes) {
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() < bytes + kNearlyFull)
        return QStringLiteral("磁盘空间不足，无法写入: %1").arg(path);
    return QStringLiteral("无法写入文件: %1").arg(path);
}

Outcome copyFileDurably(const QString& from, const QString& to, qint64 length) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return Outcome::failure(QStringLiteral("无法读取文件: %1").arg(from));
    // A negative length copies all of it; a length past the end of the file fails with the read
    // message once the input runs dry.
    const qint64 total = length >= 0 ? length : in.size();
    const QString part = TemporaryFiles::nameFor(to);
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Outcome::failure(writeFailure(to));
    makePrivate(part);
    // Each later failure closes and deletes the partial temporary, leaving the target as it was.
    auto fail = [&](const QString& why) {
        out.close();
        QFile::remove(part);
        return Outcome::failure(why);
    };
    for (qint64 left = total; left > 0;) {
        const QByteArray buffer = in.read(qMin(left, kChunk));
        if (buffer.isEmpty())
            return fail(QStringLiteral("无法读取文件: %1").arg(from));
        if (out.write(buffer) != buffer.size())
            return fail(writeFailure(to, left));
        left -= buffer.size();
    }
    // The content must reach the disk before the rename, or a power cut could leave the target's
    // name on an incomplete file.
    if (!syncFile(out))
        return fail(writeFailure(to, total));
    out.close();
    if (Outcome o = replaceFile(part, to); !o) {
        QFile::remove(part);
        return o;
    }
    // This makes the rename itself durable; its failure is not reported.
    syncFolder(QFileInfo(to).absolutePath());
    return Outcome::success();
}

Outcome replaceFile(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        return Outcome::failure(QStringLiteral("无法替换文件: %1").arg(to));
    return Outcome::success();
}

void syncFolder([[maybe_unused]] const QString& folder) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#endif
}

// flush only hands Qt's buffer to the OS; fsync pushes it to the device. Outside Unix a successful
// flush counts as synced.
bool syncFile(QFile& file) {
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

// Any error, such as a missing path, answers false.
bool sameFile(const QString& a, const QString& b) {
    std::error_code ec;
    const bool same = std::filesystem::equivalent(fsPath(a), fsPath(b), ec);
    return !ec && same;
}
