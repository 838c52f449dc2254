#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

// What the engine itself can do, measured through SQLite's C API on a second
// connection to the same file: the baselines the store's benchmarks divide by.
namespace ceiling {

struct Value {
    enum class Kind { Null, Integer, Real, Text } kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;
};

// The row's values in the stored forms, in the order of its keys.
std::vector<Value> nativeRow(const QVariantMap& row);

// Inserts `count` copies of `row` into `table` in one transaction with one
// statement prepared once; column `idColumn` takes firstId, firstId + 1, ...
// Returns milliseconds.
double insertRows(const QString& dbPath, const QString& table, const QVariantMap& row,
                  const QString& idColumn, qint64 firstId, int count);

// One statement prepared once and run for each row of values.
struct Batch {
    QString sql;
    std::vector<std::vector<Value>> rows;
};

// Runs the batches one after the other in one transaction; returns milliseconds.
double runBatches(const QString& dbPath, const std::vector<Batch>& batches);

// Steps through `sql` touching every column of every row; returns milliseconds
// and the rows read.
double readRows(const QString& dbPath, const QString& sql, int* rows = nullptr);

// Runs the statements in one transaction through the sqlite3 shell; returns
// milliseconds (wall clock, process start included), or -1 without a shell.
double shellRun(const QString& dbPath, const QStringList& statements);

} // namespace ceiling
