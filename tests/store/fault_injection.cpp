/*
 * Helpers that prove a database operation all-or-nothing. tableDigests reduces each table to one
 * SHA-256: each row is hashed value by value, and the row hashes are then hashed in order.
 * expectAtomic takes the digests first, then reruns the operation with failStatementAfter(k) for k
 * = 1, 2 and so on. After each run it checks that the fault was reported, that no transaction is
 * left open and that no digest changed. differing names the tables that changed, and runReported
 * turns a DbError into false.
 */
#include "fault_injection.h"

#include "database.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

// A cap on k, so an operation that keeps reaching the fault ends with a test failure instead of
// looping.
constexpr int kMaxStatements = 10000;

void addValue(QCryptographicHash& hash, const QVariant& v) {
    // The type name is hashed too, so a null, the text '42' and the integer 42 give different
    // hashes.
    const QByteArray type = v.isNull() ? QByteArray("null") : QByteArray(v.typeName());
    const QByteArray data = v.isNull() ? QByteArray() : v.toString().toUtf8();
    // The length prefix and the separator bytes make ('ab','c') and ('a','bc') hash differently.
    hash.addData(type + '\x1f' + QByteArray::number(data.size()) + '\x1f' + data + '\x1e');
}

// Lists the tables whose digest changed or disappeared (after.value gives an empty array), then
// the new ones, sorted so the message is stable.
QStringList differing(const QHash<QString, QByteArray>& before,
                      const QHash<QString, QByteArray>& after) {
    QStringList names;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value())
            names << it.key();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            names << it.key();
    names.sort();
    return names;
}

// False when the operation reported a failure.
bool runReported(const std::function<bool()>& operation) {
    try {
        return operation();
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

QHash<QString, QByteArray> tableDigests(Database& db) {
    QStringList tables = db.tables();
    // sqlite_sequence holds SQLite's autoincrement counters; including it makes a run that moved a
    // counter count as a change.
    if (db.hasTable(QStringLiteral("sqlite_sequence")))
        tables << QStringLiteral("sqlite_sequence");
    QHash<QString, QByteArray> digests;
    for (const QString& table : tables) {
        // SQLite numbers every row; on a server the rows are compared as a set.
        const bool numbered = db.kind() == Database::Kind::Sqlite;
        std::vector<QByteArray> rows;
        // The server's row number is left out: it counts every row ever written.
        const QString columns = numbered ? QStringLiteral("*") : db.columns(table).join(u',');
        for (const Row& row :
             db.select(QStringLiteral("select %1 from \"%2\"%3")
                           .arg(columns, table,
                                numbered ? QStringLiteral(" order by rowid") : QString()))) {
            QCryptographicHash one(QCryptographicHash::Sha256);
            for (const QVariant& v : row.values())
                addValue(one, v);
            rows.push_back(one.result());
        }
        // Server rows have no fixed order, so their hashes are sorted to compare the tables as
        // sets.
        if (!numbered)
            std::sort(rows.begin(), rows.end());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QByteArray& row : rows)
            hash.addData(row);
        digests.insert(table, hash.result());
    }
    return digests;
}

int expectAtomic(Database& db, const std::function<bool()>& operation,
                 const std::function<void()>& afterFailure) {
    const QHash<QString, QByteArray> before = tableDigests(db);
    for (int k = 1; k <= kMaxStatements; ++k) {
        // failStatementAfter(k) makes the k-th statement fail.
        db.failStatementAfter(k);
        const bool succeeded = runReported(operation);
        // A fault that is no longer pending was reached, so this run really met the k-th failure.
        const bool faultReached = !db.faultPending();
        // The fault is cleared before the checks so that tableDigests' own selects are not failed
        // by it.
        db.failStatementAfter(0);
        if (db.transactionDepth() != 0) {
            ADD_FAILURE() << "a transaction was left open (fault at statement " << k << ")";
            return 0;
        }
        if (!faultReached) {
            EXPECT_TRUE(succeeded) << "the operation fails without any fault";
            EXPECT_TRUE(tableDigests(db) != before) << "the operation changed nothing";
            // The first clean run ran k-1 statements: with 4 statements, k = 1 to 4 fail and k = 5
            // is never reached, so 4 is returned.
            return k - 1;
        }
        if (succeeded) {
            ADD_FAILURE() << "statement " << k << " failed, yet the operation reported success";
            return 0;
        }
        const QStringList changed = differing(before, tableDigests(db));
        if (!changed.isEmpty()) {
            ADD_FAILURE() << "statement " << k << " failed and these tables kept a change: "
                          << changed.join(QLatin1Char(' ')).toStdString();
            return 0;
        }
        if (afterFailure)
            afterFailure();
    }
    ADD_FAILURE() << "the operation never finished";
    return 0;
}
