#pragma once

#include <QString>

class Database;

// First rows of a new database: the one cs row and the operator "system"
// with an empty password and every right. Does nothing when they exist.
void seedNewDatabase(Database& db);

// Creates a data folder: fw.db with the schema and first rows, bd_fields.db,
// login.ini and fields.ini with their keys. Refuses a folder that already
// holds fw.db; on any failure removes what it created. Throws DbError.
void initDataFolder(const QString& folder);
