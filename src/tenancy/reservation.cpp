/*
 * Registers room reservations. mayReserve checks the isby30 right, and reserveRoom checks the
 * reserver's name and deposit before any database work. In one transaction it then takes the next
 * reservation number and a baseinfo id, inserts the flag-29 row and writes the room's special
 * mark.
 */
#include "reservation.h"

#include "database.h"
#include "db_failure.h"
#include "doc_numbers.h"
#include "guards.h"
#include "id_allocator.h"
#include "money.h"
#include "session.h"

namespace tenancy {

Outcome mayReserve(const Session& s) {
    return s.has(QStringLiteral("isby30")) ? Outcome::success()
                                           : Outcome::failure(kNoReservationRight);
}

Outcome reserveRoom(Database& db, const Session& s, const Reservation& r) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    const QString name = r.name.trimmed();
    if (name.isEmpty())
        return Outcome::failure(kNoReserver);
    // The deposit is parsed as typed; text that is no number is refused with guards::kNotANumber
    // before anything is written.
    const std::optional<Money> deposit = Money::parse(r.deposit);
    if (!deposit)
        return Outcome::failure(guards::kNotANumber);
    try {
        Transaction tx(db);
        const DocNumber doc = nextDocNumber(db, DocKind::Reservation);
        // A numbering failure returns before commit, so neither the row nor the room mark is
        // committed.
        if (!doc.error.isEmpty())
            return Outcome::failure(doc.error);
        const qint64 id = nextId(db, QStringLiteral("baseinfo"));
        db.insert(QStringLiteral("baseinfo"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("flag"), 29},
                   {QStringLiteral("expand12"), deposit->yuan()},
                   {QStringLiteral("name"), name},
                   {QStringLiteral("expand1"), r.phone},
                   {QStringLiteral("expand9"), r.date},
                   {QStringLiteral("expand20"), r.memo},
                   {QStringLiteral("bm_id"), r.roomId},
                   {QStringLiteral("code"), r.roomCode},
                   {QStringLiteral("expand30"), r.office},
                   {QStringLiteral("zdb"), s.operatorName},
                   {QStringLiteral("dj_h"), doc.number.value_or(QString())}});
        // The mark joins "定房", the trimmed name and the phone as typed, with no separator.
        db.exec(QStringLiteral("update baseinfo set tp=? where flag=4 and id=?"),
                {QStringLiteral("定房") + name + r.phone, r.roomId});
        tx.commit();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
    return Outcome::success();
}

} // namespace tenancy
