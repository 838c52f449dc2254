#pragma once

#include "outcome.h"

#include <QString>
#include <QStringList>
#include <memory>

class Database;
class RestoreJob;

// Puts a backup file in the place of the data on the database server. The
// file passes the checks of a file restore and is staged as a private copy
// (an older schema brought forward there). Then, in one transaction on the
// server whose tables are locked against every other desk's writes, the
// server's data as it is is backed up into the backup folder, every table's
// rows are replaced by the backup's and compared with them, and only then
// committed. Any failure leaves the server as it was.
class ServerRestore {
public:
    ServerRestore(QString dataFolder, QString backupFile);
    ~ServerRestore();
    ServerRestore(const ServerRestore&) = delete;
    ServerRestore& operator=(const ServerRestore&) = delete;

    // Checks and stages the backup; the server is not touched. The failure
    // is the reason for the user.
    Outcome prepare();
    // After prepare(), as RestoreJob::unsealedNotice().
    QString unsealedNotice() const;
    // Replaces the server's data; may be tried again after a failure.
    Outcome commit(Database& server);
    // commit() on a connection of its own to the server the folder's
    // login.ini names.
    Outcome commitToFolderServer();

    // The backup of the server's data taken by the last commit; empty before.
    const QString& keptPath() const { return kept_; }
    // Where the server's earlier data went, for the message of success.
    QString keptNotice() const;
    // The backups taken before restores, in a backup folder, oldest first.
    static QStringList keptBackups(const QString& folder);

private:
    QString newKeptPath(const QString& folder) const;

    QString dataFolder_;
    std::unique_ptr<RestoreJob> job_;
    std::unique_ptr<Database> staged_;
    QString kept_;
};
