#pragma once

#include <QString>

class Database;

// Held to the end of the caller's transaction, so that two desks taking the
// next id or document number of one counter take them one after the other.
// SQLite needs nothing: its write transaction admits one writer at a time.
// On a server this is a transaction-level advisory lock named by the counter.
void lockCounter(Database& db, const QString& counter);
