#pragma once

#include "database.h"

#include <vector>

// A database the size of a large landlord's: rooms with their clients and
// tenancies, years of bills and other incomes, and the duplicate tenancies
// the login housekeeping repairs.
struct LargeDbSize {
    int rooms = 5000;
    int bills = 110000;
    int otherIncomes = 102400;
    int duplicateTenancies = 500;
};

// Fills an empty database (schema in place); returns the ids of the duplicate
// tenancies, which markDuplicates turns current again.
std::vector<qint64> fillLargeDb(Database& db, const LargeDbSize& size);
void markDuplicates(Database& db, const std::vector<qint64>& ids);
