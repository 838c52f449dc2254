#pragma once

#include <QString>

class Database;

// First rows of a new database: the one cs row, the operator "system" with
// an empty password and every right, and the starter lists. Does nothing
// when they exist.
void seedNewDatabase(Database& db);

// A new fw.db with the schema and first rows, built under a temporary name
// and renamed into place: the file is either absent or complete. Throws DbError.
void createDatabaseFile(const QString& path, const QString& logDir);

// What a killed first start leaves: an empty file, or one without any table.
bool isUnfinishedDatabase(const QString& path);
void removeUnfinishedDatabase(const QString& path);

// Creates a data folder: bd_fields.db, login.ini and fields.ini with every
// key at its default (ini files already there keep their values and gain
// the missing keys), and fw.db last. Refuses a folder that already holds a database (an
// unfinished one is made again); on any failure removes what it created.
// Throws DbError.
void initDataFolder(const QString& folder);
