#pragma once

#include <QString>

class Database;

// Next id of baseinfo, client_into, cb, tf or bfy. Call it inside the
// transaction that writes the row, so two writers never get the same id.
qint64 nextId(Database& db, const QString& table);
// The first of `count` consecutive ids, taken at once by a run that writes
// many rows in one transaction; the same ids `count` calls of nextId give.
qint64 reserveIds(Database& db, const QString& table, int count);
