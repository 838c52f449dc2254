/*
 * Holds the room-level reads and writes shared by check-in, check-out and the room swap. The
 * readers find a room's last check-out readings, unpaid bills and building address, while
 * linkClientToRoom and vacateRoom write the client, room, tenancy and bill rows. Boolean literals
 * and the one-row limit come from the database dialect; dates are passed as ISO text.
 */
#include "room_occupancy.h"

#include "database.h"
#include "dialect.h"

namespace tenancy {

namespace {

QString isoDate(QDate d) {
    return d.toString(Qt::ISODate);
}

} // namespace

MeterReadings latestCheckoutReadings(Database& db, qint64 roomId) {
    // Ties on check-out date go to the higher id, so of two check-outs on the same day the
    // later-written one gives the readings.
    const auto row = db.selectOne(QStringLiteral("select rskd,lskd,dbkd,mqkd from tf where fw_id=? "
                                                 "order by tfdate desc,id desc ") +
                                      db.dialect().limit1(),
                                  {roomId});
    if (!row)
        return {};
    return {row->number(0), row->number(1), row->number(2), row->number(3)};
}

bool hasUnpaidBill(Database& db, qint64 roomId) {
    const QString yes = db.dialect().boolean(true);
    const QString no = db.dialect().boolean(false);
    // Unpaid means a current bill (istrue) not yet marked isover.
    return db.exists(
        QStringLiteral("select id from cb where istrue=%1 and isover=%2 and fw_id=?").arg(yes, no),
        {roomId});
}

QString buildingAddress(Database& db, const QString& roomCode) {
    // The room (flag 4) finds its building (flag 16) by matching the room's expand7 to the
    // building's expand4.
    const auto row = db.selectOne(
        QStringLiteral("select b.code from baseinfo a,baseinfo b where a.flag=4 and b.flag=16 "
                       "and a.expand7=b.expand4 and a.code=? ") +
            db.dialect().limit1(),
        {roomCode});
    return row ? row->text(0) : QString();
}

void linkClientToRoom(Database& db, qint64 clientId, qint64 roomId, const QString& roomCode,
                      QDate startDate) {
    const QString address = buildingAddress(db, roomCode);
    // The room code goes to both zdb and js_man.
    db.exec(QStringLiteral("update baseinfo set expand8=?,zjyxq=?,zdb=?,expand6=?,js_man=? "
                           "where flag=2 and id=?"),
            {roomId, isoDate(startDate), roomCode, address, roomCode, clientId});
}

void vacateRoom(Database& db, qint64 roomId, QDate leaveDate, Vacating kind) {
    const QString no = db.dialect().boolean(false);
    db.exec(QStringLiteral("update client_into set istrue=%1,tfdate=? where fw_id=?").arg(no),
            {isoDate(leaveDate), roomId});
    // Only a check-out appends the clause that clears tp; a swap leaves the mark in place.
    const QString mark = kind == Vacating::CheckOut ? QStringLiteral(",tp=''") : QString();
    db.exec(QStringLiteral("update baseinfo set expand10=%1,zjyxq=null,yskye=0,expand9=?%2 "
                           "where flag=4 and id=?")
                .arg(no, mark),
            {isoDate(leaveDate), roomId});
    if (kind == Vacating::CheckOut)
        db.exec(QStringLiteral("delete from baseinfo where expand8=? and flag=14"), {roomId});
    db.exec(QStringLiteral("update cb set istrue=%1 where fw_id=?").arg(no), {roomId});
}

} // namespace tenancy
