#pragma once

#include <QStringList>

class Database;

// The building codes (expand4 of the flag 16 rows) in code order, as the
// building strips list them; rows without a code are left out.
QStringList buildingCodes(Database& db);
