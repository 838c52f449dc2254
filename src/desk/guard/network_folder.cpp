/*
 * Decides whether a data folder sits on a network share and, if so, builds a warning. No warning
 * is given when the folder's data lives on a database server. Windows checks UNC paths and remote
 * drives, Linux checks the statfs type, and other systems never warn.
 */
#include "network_folder.h"

#include "db_error.h"
#include "server_address.h"

#include <QDir>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <QFile>
#include <sys/vfs.h>
#endif

namespace network_folder {

namespace {

// These file-system type numbers are compared with statfs f_type.
constexpr qint64 kNfs = 0x6969;
constexpr qint64 kSmb = 0x517B;
constexpr qint64 kCifs = 0xFF534D42;
constexpr qint64 kSmb2 = 0xFE534D42;

bool onNetworkShare(const QString& folder) {
#ifdef Q_OS_WIN
    const QString root = QDir::toNativeSeparators(QDir(folder).absolutePath());
    // A path starting with two backslashes is a UNC share.
    if (root.startsWith(QStringLiteral("\\\\")))
        return true;
    // The first three characters give the drive root, for example "Z:\" for GetDriveTypeW.
    const QString drive = root.left(3);
    return GetDriveTypeW(reinterpret_cast<const wchar_t*>(drive.utf16())) == DRIVE_REMOTE;
#elif defined(Q_OS_LINUX)
    struct statfs info {};
    // When statfs fails, the folder is treated as local.
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    // The value goes through quint32 because f_type may be signed. A large type number stored as a
    // negative 32-bit value then still compares equal.
    return isNetworkType(static_cast<qint64>(static_cast<quint32>(info.f_type)));
#else
    Q_UNUSED(folder);
    return false;
#endif
}

bool dataOnServer(const QString& folder) {
    try {
        return folderServer(folder).has_value();
    } catch (const DbError&) {
        // Treating the error as "not on a server" can only add the warning, never suppress it.
        return false; // the connect itself will say what is wrong
    }
}

} // namespace

bool isNetworkType(qint64 fileSystemType) {
    for (qint64 type : {kNfs, kSmb, kCifs, kSmb2})
        if (fileSystemType == type)
            return true;
    return false;
}

QString warning(const QString& folder) {
    // Returns empty text when the folder is local or its data is on a server.
    if (!onNetworkShare(folder) || dataOnServer(folder))
        return {};
    return QStringLiteral("数据文件夹在网络共享盘上: %1\n"
                          "网络盘上数据库的锁定不可靠，几台电脑同时使用时数据可能损坏或丢失。\n"
                          "几台电脑共用数据请改用数据库服务器，设置方法见 README 的"
                          "“Several desks on one database server”一节。")
        .arg(QDir::toNativeSeparators(QDir(folder).absolutePath()));
}

} // namespace network_folder
