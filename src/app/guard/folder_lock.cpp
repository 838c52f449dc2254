/*
 * Allows one program per data folder through a lock file inside it. Windows opens the file with no
 * sharing; other systems take a non-blocking exclusive flock. acquire returns success while the
 * lock is already held, and release, also run by the destructor, closes the handle or descriptor.
 * A folder held elsewhere gives busyMessage; other failures name the lock file.
 */
#include "folder_lock.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

FolderLock::FolderLock(QString folder) : folder_(std::move(folder)) {}

FolderLock::~FolderLock() {
    release();
}

QString FolderLock::busyMessage(const QString& folder) {
    // The folder is shown as an absolute path with native separators.
    return QStringLiteral("数据文件夹正被另一个栾栖舍程序使用: %1\n请先关闭那个程序，再重试。")
        .arg(QDir::toNativeSeparators(QDir(folder).absolutePath()));
}

#ifdef Q_OS_WIN

Outcome FolderLock::acquire() {
    if (held_)
        return Outcome::success();
    const QString path = QDir::toNativeSeparators(QDir(folder_).filePath(fileName()));
    // No sharing: a second opener fails while this handle lives; Windows
    // closes it when the process ends, however it ends.
    HANDLE h =
        CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // A sharing violation means another process has the file open, so the folder is busy.
        if (GetLastError() == ERROR_SHARING_VIOLATION)
            return Outcome::failure(busyMessage(folder_));
        return Outcome::failure(QStringLiteral("无法在数据文件夹中建立锁文件: %1").arg(path));
    }
    handle_ = h;
    held_ = true;
    return Outcome::success();
}

void FolderLock::release() {
    // release can run twice, since it checks the handle and resets it to null.
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    held_ = false;
}

#else

Outcome FolderLock::acquire() {
    if (held_)
        return Outcome::success();
    const QString path = QDir(folder_).filePath(fileName());
    // O_CLOEXEC keeps child processes from inheriting the descriptor and with it the lock; 0600
    // limits the file to its owner.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Outcome::failure(QStringLiteral("无法在数据文件夹中建立锁文件: %1").arg(path));
    // LOCK_NB returns at once instead of waiting; EWOULDBLOCK means another process holds the
    // lock. The descriptor is closed on every failure.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK)
            return Outcome::failure(busyMessage(folder_));
        return Outcome::failure(QStringLiteral("无法锁定数据文件夹: %1").arg(path));
    }
    fd_ = fd;
    held_ = true;
    return Outcome::success();
}

void FolderLock::release() {
    if (fd_ >= 0)
        ::close(fd_); // closing drops the lock
    fd_ = -1;
    held_ = false;
}

#endif
