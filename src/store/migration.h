#pragma once

#include "outcome.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class Database;

// Moving the business data between engines: every table of the schema copied
// from one database into another whose tables are empty, in one transaction
// on the target, then each table compared by its row count and a checksum of
// its rows that does not depend on the engine or the order of the rows.
namespace migration {

struct TableCheck {
    QString table;
    qint64 sourceRows = 0;
    qint64 targetRows = 0;
    QByteArray sourceSum;
    QByteArray targetSum;
    bool same() const { return sourceRows == targetRows && sourceSum == targetSum; }
};

struct Copied {
    Outcome outcome;
    std::vector<TableCheck> tables;
};

// Called after each block of rows: rows copied so far and rows in all.
using Progress = std::function<void(qint64 done, qint64 total, const QString& table)>;

// The target gets the schema first; a target with rows in any table is
// refused. On a failure nothing is left written in the target. The source is
// read as of one moment (ReadSnapshot), and the rows of a table without a
// key arrive in the order they were written.
Outcome copyRows(Database& source, Database& target, const Progress& progress = {});
// Every table's rows and checksum on both sides. Throws DbError.
std::vector<TableCheck> check(Database& source, Database& target);
// copyRows, then check, both over one snapshot of the source.
Copied copyAll(Database& source, Database& target, const Progress& progress = {});

// Every table's rows in the target replaced by the source's, in one
// transaction on the target: the tables are locked against other writers
// (their readers see the old rows until the end), `beforeReplacing` runs
// (it may still read the old rows, e.g. to keep a copy of them), the rows are
// replaced and checked against the source, and only then committed. The
// source must be at the target's schema version. On any failure, a refusal
// of `beforeReplacing` included, the target is left as it was.
Copied replaceRows(Database& source, Database& target,
                   const std::function<Outcome()>& beforeReplacing, const Progress& progress = {});

// The checksum of one table's rows (columns of the schema only).
QByteArray tableSum(Database& db, const QString& table);

} // namespace migration
