#pragma once

#include <QString>

// A server database holding what the data module puts into an empty one (the
// tables and the first operator), made once per server and schema, for
// TempData::pointAtServer to copy: a copy costs a fraction of the schema's
// statements. Empty on SQLite.
QString connectedTemplate();
