#pragma once

#include "outcome.h"

#include <QDate>
#include <QString>

class Clock;
class Database;
struct Session;

// A reservation: a baseinfo row of kind 29 with its deposit, and the room's
// special mark "定房" + name + phone until a check-in clears it.
namespace tenancy {

inline const QString kNoReservationRight = QStringLiteral("你没有订房权力，不能进行操作！");
inline const QString kNoReserver = QStringLiteral("定房人不能为空！");

struct Reservation {
    qint64 roomId = 0;
    QString roomCode;
    QString office; // the room's expand30
    QString name;
    QString phone;
    QString deposit; // as typed
    QDate date;
    QString memo;
};

// Whether the operator may register reservations (the room menu's check).
Outcome mayReserve(const Session& s);

// Writes the reservation with the next "Djd" number and marks the room, in
// one transaction. The room may be let or vacant.
Outcome reserveRoom(Database& db, const Session& s, const Reservation& r);

} // namespace tenancy
