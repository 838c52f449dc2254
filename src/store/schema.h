#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class Database;

// Column kinds as the program treats them; each engine maps them to its types.
// Rate: a whole number that may hold a fraction (loss rates, multipliers).
// Mixed: a number for one record kind and a text for another (baseinfo's
// expand5: a room's rent, a client's native place). SQLite keeps whatever is
// written in either; the server needs a type that holds both.
enum class ColumnType {
    Int,
    Num,
    Text,
    Memo,
    Date,
    DateTime,
    Bool,
    Blob,
    Key,
    AutoKey,
    Rate,
    Mixed
};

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
// Whether a table has a key column of its own. One without is numbered by
// the engine (SQLite's rowid, a rowid column on the server): "order by rowid"
// gives the order its rows were written in.
bool hasKey(const TableDef& t);

// Creates every missing table and index and migrates an older file forward,
// all in one transaction. Throws DbError (for a newer file: a clear message).
void ensure(Database& db);
int version(Database& db);

// A column of mixed values read as a number in SQL, the same on every engine
// (an empty text reads as null).
QString numberOf(const QString& mixedColumn);

// The layout database holds only cxgrid_fields.
void ensureLayoutDb(Database& db);

} // namespace schema
