#pragma once

#include <QDate>
#include <QString>

class Database;

// What check-in, check-out, the room swap and the check-in correction all do
// to a room and its client. Each writes inside the caller's transaction and
// throws DbError on a failed statement.
namespace tenancy {

// Readings of the four meters: hot water, cold water, electricity, gas.
struct MeterReadings {
    double hot = 0;
    double cold = 0;
    double electricity = 0;
    double gas = 0;
    bool operator==(const MeterReadings&) const = default;
};

inline const QString kUnpaidBillRefusal =
    QStringLiteral("该房有抄表未收费的记录,请先进行收费处理或者删除抄表,再进行退房!");

// The final readings of the room's latest check-out (newest check-out date);
// zeros for a room never checked out. A new tenancy starts from them.
MeterReadings latestCheckoutReadings(Database& db, qint64 roomId);

// Whether a current bill of the room has been read but not collected.
bool hasUnpaidBill(Database& db, qint64 roomId);

// The address (code) of the building the room belongs to; empty when none.
QString buildingAddress(Database& db, const QString& roomCode);

// Makes the client the room's tenant on the client record: room id, room
// code, start date and the building's address.
void linkClientToRoom(Database& db, qint64 clientId, qint64 roomId, const QString& roomCode,
                      QDate startDate);

// Ends every tenancy of the room on `leaveDate`, frees the room (no paid-up
// date, balance 0, vacant since `leaveDate`) and closes its bills. A check-out
// also clears the special mark and removes the room's flag-14 rows; a room
// swap keeps them.
enum class Vacating { CheckOut, Swap };
void vacateRoom(Database& db, qint64 roomId, QDate leaveDate, Vacating kind);

} // namespace tenancy
