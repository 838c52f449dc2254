#pragma once

#include "outcome.h"

#include <QString>
#include <memory>

class Database;

// Backups of a data folder whose data lives on a database server. The file
// is the same sealed .jbk a file backup gives: every table of the server
// copied into a new SQLite database as of one moment, checked against the
// server, then sealed and named like any backup. It restores on either engine.

// The server that the folder's login.ini names; null when the data lives in
// the folder's own fw.db. Throws DbError (an unusable [database] section, a
// server that cannot be reached) with the reason for the user.
std::unique_ptr<Database> openFolderServer(const QString& dataFolder);

// A backup of everything the connection reaches. Read in one snapshot; inside
// an open transaction of the caller, as that transaction sees it.
Outcome backupConnected(Database& source, const QString& target, const QString& dataFolder);

// The backup of a data folder's database wherever it lives: its fw.db or the
// server that login.ini names.
Outcome backupDataFolder(const QString& dataFolder, const QString& target);
