/*
 * Backs up a data folder from wherever its data lives: the local fw.db goes to backupDatabase,
 * while a server named by login.ini is copied table by table into a fresh SQLite file that
 * writeBackup creates, checks and names. openFolderServer decides which way backupDataFolder
 * takes.
 */
#include "server_backup.h"

#include "backup_service.h"
#include "database.h"
#include "migration.h"
#include "private_files.h"
#include "server_address.h"

#include <QDir>

namespace {

QString logFolder(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("logs"));
}

// Opens the temporary name as a new SQLite database, makes it private, and copies every table of
// source into it; a DbError becomes a failed Outcome instead of escaping writeBackup.
Outcome copyInto(Database& source, const QString& part, const QString& dataFolder) {
    try {
        Database::Options o;
        o.logDir = logFolder(dataFolder);
        o.quickCheck = false;
        std::unique_ptr<Database> copy = Database::openSqlite(part, o);
        makePrivate(part);
        return migration::copyAll(source, *copy).outcome;
    } catch (const DbError& e) {
        return Outcome::failure(e.message());
    }
}

} // namespace

std::unique_ptr<Database> openFolderServer(const QString& dataFolder) {
    const std::optional<ServerAddress> server = folderServer(dataFolder);
    if (!server)
        return nullptr;
    Database::Options o;
    o.logDir = logFolder(dataFolder);
    return Database::openPostgres(server->conninfo(), o);
}

Outcome backupConnected(Database& source, const QString& target, const QString& dataFolder) {
    return writeBackup(dataFolder, target,
                       [&](const QString& part) { return copyInto(source, part, dataFolder); });
}

Outcome backupDataFolder(const QString& dataFolder, const QString& target) {
    std::unique_ptr<Database> server;
    // An unreachable server or unusable login.ini fails here, before any file is written.
    try {
        server = openFolderServer(dataFolder);
    } catch (const DbError& e) {
        return Outcome::failure(e.message());
    }
    // No server named: the folder's own fw.db is backed up.
    if (!server)
        return backupDatabase(QDir(dataFolder).filePath(QStringLiteral("fw.db")), target);
    return backupConnected(*server, target, dataFolder);
}
