#pragma once

#include <QDate>
#include <QVariantMap>

class Database;
struct Settings;

// A tenancy (client_into row) before it is written: column -> value, dates
// as QDate, amounts as yuan. Check-in and the room swap start from the same
// values and differ only in how the settlement day is chosen.
namespace tenancy {

// How a new tenancy gets its settlement day from cs.mrjz. At check-in the
// setting is the day (or, for -1, a day derived from the start); a swap takes
// the day of the start date unless the setting is -1.
enum class PaydayRule { Checkin, Swap };

int newTenancyPayday(const Settings& settings, QDate start, PaydayRule rule);

// The contract end proposed for a start: one year on, minus one day (a start
// on 29 February ends on 27 February).
QDate proposedEnd(QDate start);

// The values of a tenancy starting on `day`, before a room or client is known:
// dates, cycle "月交租", settlement day, advance days, amounts and readings 0.
QVariantMap newTenancyDefaults(const Settings& settings, QDate day, PaydayRule rule);

// Puts the room into the tenancy: its codes, office, rent, deposits (sbyj
// their sum) and the final readings of its latest check-out. Throws DbError;
// false when the id names no room.
bool loadRoomIntoTenancy(Database& db, qint64 roomId, QVariantMap& tenancy);

} // namespace tenancy
