#pragma once

#include <QString>

// Table and column names that the program puts into SQL texts: letters,
// digits and "_", not starting with a digit. Values never go this way; they
// are bound.
bool isSqlName(const QString& name);
// Throws DbError for a name that is not one.
void requireSqlName(const QString& name);
