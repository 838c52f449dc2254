#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class Database;

// Column kinds as the program treats them; each engine maps them to its types.
enum class ColumnType { Int, Num, Text, Memo, Date, DateTime, Bool, Blob, Key, AutoKey };

struct ColumnDef {
    QString name;
    ColumnType type;
    QString defaultValue; // SQL literal, empty for none
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
};

namespace schema {

// The version this program writes; a file with a greater one is refused.
constexpr int kVersion = 1;

const std::vector<TableDef>& tables();
const TableDef* table(const QString& name);

// Creates every missing table and index and migrates an older file forward,
// all in one transaction. Throws DbError (for a newer file: a clear message).
void ensure(Database& db);
int version(Database& db);

// The layout database holds only cxgrid_fields.
void ensureLayoutDb(Database& db);

} // namespace schema
