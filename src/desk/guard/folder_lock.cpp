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
        if (GetLastError() == ERROR_SHARING_VIOLATION)
            return Outcome::failure(busyMessage(folder_));
        return Outcome::failure(QStringLiteral("无法在数据文件夹中建立锁文件: %1").arg(path));
    }
    handle_ = h;
    held_ = true;
    return Outcome::success();
}

void FolderLock::release() {
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    held_ = false;
}

#else

namespace {

// The folder itself is locked: a file in it can be deleted while the lock is
// held, and a second program would then lock a new file of the same name.
// Where the file system cannot lock a folder (a network share), the lock
// file is all there is.
enum class Taken { Yes, Busy, Unsupported };

Taken lockFolder(const QString& folder, int& fd) {
    fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Taken::Unsupported;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Taken::Yes;
    const int why = errno;
    ::close(fd);
    fd = -1;
    return why == EWOULDBLOCK ? Taken::Busy : Taken::Unsupported;
}

} // namespace

Outcome FolderLock::acquire() {
    if (held_)
        return Outcome::success();
    const QString folder = QDir(folder_).absolutePath();
    int folderFd = -1;
    if (lockFolder(folder, folderFd) == Taken::Busy)
        return Outcome::failure(busyMessage(folder_));
    // The file lock too, for an older copy of the program on the same folder.
    const QString path = QDir(folder_).filePath(fileName());
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (folderFd >= 0)
            ::close(folderFd);
        return Outcome::failure(QStringLiteral("无法在数据文件夹中建立锁文件: %1").arg(path));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (folderFd >= 0)
            ::close(folderFd);
        if (why == EWOULDBLOCK)
            return Outcome::failure(busyMessage(folder_));
        return Outcome::failure(QStringLiteral("无法锁定数据文件夹: %1").arg(path));
    }
    fd_ = fd;
    folderFd_ = folderFd;
    held_ = true;
    return Outcome::success();
}

void FolderLock::release() {
    // Closing drops the locks.
    for (int* fd : {&fd_, &folderFd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    held_ = false;
}

#endif
