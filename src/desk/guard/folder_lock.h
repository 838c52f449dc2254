#pragma once

#include "outcome.h"

#include <QString>

// One program (or one writing command of the command-line tool) per data
// folder. The lock is the operating system's lock on the folder itself (and
// on a file in it, which Windows keeps from being deleted while it is open):
// it goes away with the process that held it, so a crash never leaves the
// folder blocked, and deleting the lock file does not release it.
class FolderLock {
public:
    explicit FolderLock(QString folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock without waiting; the failure names the folder.
    Outcome acquire();
    bool held() const { return held_; }
    void release();

    static QString fileName() { return QStringLiteral(".luanqishe.lock"); }
    static QString busyMessage(const QString& folder);

private:
    QString folder_;
    bool held_ = false;
#ifdef Q_OS_WIN
    void* handle_ = nullptr;
#else
    int fd_ = -1;
    int folderFd_ = -1;
#endif
};
