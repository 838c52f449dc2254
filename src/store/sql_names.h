#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Table and column names that the program puts into SQL texts: letters,
// digits and "_", not starting with a digit. Values never go this way; they
// are bound.
bool isSqlName(const QString& name);
// Throws DbError for a name that is not one.
void requireSqlName(const QString& name);

// Whether a row's columns are the list's, in order. Maps built from the same
// few key texts share their data with the list: most keys match without a
// compare.
bool sameColumns(const QVariantMap& row, const QStringList& columns);
