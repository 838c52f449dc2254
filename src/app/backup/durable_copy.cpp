/*
 * Writes files so that a power cut leaves either the old file or the complete new one.
 * copyFileDurably streams 1 MiB chunks through QSaveFile and commits. replaceFile renames with
 * std::filesystem, and syncFolder fsyncs a directory on Unix. Failures read "path: reason".
 */
#include "durable_copy.h"

#include <QFile>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 kChunk = 1 << 20;

Outcome failed(const QString& what, const QString& why) {
    return Outcome::failure(what + QStringLiteral(": ") + why);
}

// Windows takes the wide path; elsewhere encodeName gives the bytes the local file system expects.
std::filesystem::path fsPath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

Outcome copyFileDurably(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return failed(from, in.errorString());
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return failed(to, out.errorString());
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(kChunk);
        // An empty read with no error is simply the end. On any early return the uncommitted
        // QSaveFile discards its temporary file, so the target is untouched.
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError)
            return failed(from, in.errorString());
        if (out.write(buffer) != buffer.size())
            return failed(to, out.errorString());
    }
    // QSaveFile flushes the temporary file to the disk before it renames it.
    if (!out.commit())
        return failed(to, out.errorString());
    return Outcome::success();
}

Outcome replaceFile(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        return failed(to, QString::fromLocal8Bit(ec.message().c_str()));
    return Outcome::success();
}

// Does nothing on non-Unix builds; a folder that cannot be opened is skipped without an error.
void syncFolder([[maybe_unused]] const QString& folder) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#endif
}
