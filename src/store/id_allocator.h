#pragma once

#include <QString>

class Database;

// Next id of baseinfo, client_into, cb, tf or bfy. Call it inside the
// transaction that writes the row, so two writers never get the same id.
qint64 nextId(Database& db, const QString& table);
