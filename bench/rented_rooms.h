#pragma once

#include "database.h"

#include <QString>
#include <vector>

// A database of rented rooms, each with a client, a current tenancy and one
// paid bill, for the billing benchmark.
struct RentedRoom {
    qint64 roomId;
    QString clientName;
    QString cycle;
    QString payday;
    double readings[4]; // cold, hot, electricity, gas of the paid bill
};

// Adds `count` rented rooms; the paid bills are for `paidMonth`.
std::vector<RentedRoom> addRentedRooms(Database& db, int count, const QString& paidMonth);
