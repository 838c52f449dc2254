#pragma once

#include <QString>
#include <optional>

// Where the shared database server is: login.ini section [database] with
// engine=postgresql, host, port, database, user and passfile. The password is
// never read from login.ini; it comes from PGPASSWORD, from the owner-only
// file that passfile names, or from libpq's own ~/.pgpass.
struct ServerAddress {
    QString host;
    QString port;
    QString database;
    QString user;
    QString passFile;

    // The libpq connection text; every value is quoted, so no value can add
    // a setting of its own.
    QString conninfo() const;
};

// Empty when login.ini keeps the data in the folder's own file (no engine, or
// engine=sqlite). Throws DbError for another engine, a missing database name
// or a password written into login.ini.
std::optional<ServerAddress> readServerAddress(const QString& loginIni);

// The server that a data folder's login.ini names, as readServerAddress.
std::optional<ServerAddress> folderServer(const QString& dataFolder);
