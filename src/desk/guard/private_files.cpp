/*
 * Restricts data-folder files and folders to their owner. makePrivate sets single paths to 0600 or
 * 0700. makeDataFolderPrivate applies it to the folder, to top-level files matching known patterns
 * and to whole known subfolders. On Unix, createPrivateFilesFromNowOn also makes new files private
 * through the umask.
 */
#include "private_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The trailing '*' also catches companions such as fw.db-wal and fw.db-shm.
const char* const kOwnFiles[] = {"fw.db*", "bd_fields.db*", "*.ini", "*.lqstmp*", ".luanqishe*"};
const char* const kOwnFolders[] = {"logs", "backup", "export", "image"};

void makeTreePrivate(const QString& folder) {
    makePrivate(folder);
    // Hidden entries and every level of subfolder are included.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        makePrivate(it.next());
}

} // namespace

void createPrivateFilesFromNowOn() {
#ifdef Q_OS_UNIX
    ::umask(077);
#endif
}

void makePrivate(const QString& path) {
    const QFileInfo info(path);
    // Symbolic links are skipped, so a link's target outside the folder keeps its permissions.
    // Missing paths are ignored.
    if (info.isSymLink() || !info.exists())
        return;
    QFile::setPermissions(path, info.isDir() ? kOwnerFolder : kOwnerFile);
}

void makeDataFolderPrivate(const QString& folder) {
    const QDir dir(folder);
    makePrivate(folder);
    QStringList patterns;
    for (const char* p : kOwnFiles)
        patterns << QLatin1String(p);
    // Only top-level files are matched. Any other file in the folder, such as the program itself,
    // is left alone.
    for (const QFileInfo& f : dir.entryInfoList(patterns, QDir::Files | QDir::Hidden))
        makePrivate(f.absoluteFilePath());
    for (const char* sub : kOwnFolders)
        if (dir.exists(QLatin1String(sub)))
            makeTreePrivate(dir.filePath(QLatin1String(sub)));
}
