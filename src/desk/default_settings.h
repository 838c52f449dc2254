#pragma once

#include <QString>

class Database;

// A new data folder starts with every setting written out at its default
// value, the value the basic-settings dialog would save untouched, so that
// nothing depends on how an absent or empty setting happens to be read.

// The cs row with its defaults, when the table has none.
void seedDefaultCs(Database& db);

// login.ini (section login1) and fields.ini (section Ffield) with every key
// at its default, each file in one write; a key a file already holds keeps
// its value. Throws DbError naming the file that could not be written.
void writeDefaultIniFiles(const QString& folder);
