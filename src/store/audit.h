#pragma once

#include "outcome.h"

#include <QString>

class Clock;
class Database;
struct Session;

// Audit marks on a money document: js_man (auditor), js_date, dj_dir.
namespace audit {

// rowId 0 means there is no current row ("nothing to audit").
Outcome mark(Database& db, const Session& s, const Clock& clock, const QString& table,
             qint64 rowId);
Outcome cancel(Database& db, const Session& s, const Clock& clock, const QString& table,
               qint64 rowId);

} // namespace audit
