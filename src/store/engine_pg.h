#pragma once

// The PostgreSQL engine, internal to the store.

#include <QString>
#include <memory>

class Dialect;
class EngineConnection;

std::unique_ptr<Dialect> makePostgresDialect();

namespace pg {

// The statement as the server takes it: "?" marks numbered "$1", "$2"...,
// and like matching without regard to case (ilike), as SQLite matches; marks
// and words inside quoted texts, quoted names and comments stay.
QString serverStatement(const QString& sql);

// Connects with a libpq connection text ("host=... dbname=..." or a
// postgresql:// address); the password comes from PGPASSWORD or the
// owner-only password file, never from the text. Throws DbError.
std::unique_ptr<EngineConnection> openEngine(const QString& conninfo);

} // namespace pg
