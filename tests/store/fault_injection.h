#pragma once

#include <QHash>
#include <QString>
#include <functional>

class Database;

// The contents of every table (rows in rowid order, with their stored types),
// one digest per table. Two equal maps mean the tables read byte for byte alike.
QHash<QString, QByteArray> tableDigests(Database& db);

// Proves an operation all-or-nothing. The operation runs with its k-th
// statement failing, for k = 1, 2, ... until a run no longer reaches the
// fault; after each failing run the operation must have reported the failure
// (returned false or thrown DbError), no transaction may be left open, and
// every table must read as before. The last run must succeed and change
// something. Returns the statements of that run (0 after a test failure).
//
//   EXPECT_GE(expectAtomic(db, [&] { return service.save(...).ok(); }), 3);
//
// `afterFailure`, when given, runs after each failed run has been checked:
// what the next work on the database would meet (it must leave every table
// as it found it).
int expectAtomic(Database& db, const std::function<bool()>& operation,
                 const std::function<void()>& afterFailure = {});
