/*
 * Implements the batch-collection operations on the bill table cb. The list queries and the tick
 * updates share kUnpaid and unpaidWhere, so both select the same unpaid bills. The tick functions
 * write cb.isqdtf directly. collectMarked closes each ticked bill and settles its room inside one
 * transaction. Every DbError is turned into a failure Outcome through dbWriteFailure; a throw
 * inside a Transaction leaves before commit().
 */
#include "batch_collection.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "guards.h"
#include "id_chunks.h"
#include "like_pattern.h"
#include "record_log.h"
#include "session.h"

#include <algorithm>

namespace batch_collection {

namespace {

// Every listing, every tick update and the bill close AND this condition in, so paid or invalid
// bills are never listed, ticked or closed here. clearAll and the clearing step of markOnly leave
// it out on purpose.
const QString kUnpaid = QStringLiteral("isover=0 and istrue=1");
// markOnly binds at most this many ids in one IN list. For example, 1200 ids go out as three
// updates of 500, 500 and 200.
constexpr int kIdChunk = 500;

// The where clause of a filter over the unpaid bills, with its values.
Query unpaidWhere(const Filter& f) {
    // The office pattern and then the room pattern are always added. The values are appended in
    // the same order as their placeholders.
    Query q{kUnpaid, {}};
    q.sql += QStringLiteral(" and ") + like::contains(QStringLiteral("glc"));
    q.values << like::pattern(f.office);
    q.sql += QStringLiteral(" and ") + like::contains(QStringLiteral("fw_code"));
    q.values << like::pattern(f.room);
    // The bank test is written into the SQL rather than bound, because only the operator (<> or =)
    // changes. Through coalesce, a null expand19 counts as empty, so WithoutAccount also matches
    // clients that have no value.
    if (f.bank != Bank::Any)
        q.sql += QStringLiteral(" and kh_id in (select id from baseinfo where flag=2 and "
                                "coalesce(expand19,'')%1'')")
                     .arg(f.bank == Bank::WithAccount ? QStringLiteral("<>") : QStringLiteral("="));
    return q;
}

// Closes the bill in full unless it was paid meanwhile; true when it was closed.
bool closeBill(Database& db, const Session& s, const QDate& today, qint64 billId) {
    // Repeating kUnpaid makes the close conditional. A bill closed by another desk in the meantime
    // matches no row, exec returns 0, and the caller records it as skipped.
    return db.exec(QStringLiteral("update cb set ssje=ysje,yskye=0,cldate=?,oprman_sf=?,isover=1 "
                                  "where ") +
                       kUnpaid + QStringLiteral(" and id=?"),
                   {today, s.operatorName, billId}) > 0;
}

// The paid-up date moves only forward, as with a single collection; a bill
// without a period end (a tenant paying by the day) leaves it as it is.
void settleRoom(Database& db, qint64 roomId, const QDate& paidUntil) {
    // The CASE keeps the later date: a stored zjyxq later than paidUntil stays, and a null or
    // earlier one is replaced. The balance is zeroed in both branches.
    if (paidUntil.isValid())
        db.exec(QStringLiteral("update baseinfo set yskye=0,zjyxq=case when zjyxq is null or "
                               "zjyxq<? then ? else zjyxq end where flag=4 and id=?"),
                {paidUntil, paidUntil, roomId});
    else
        db.exec(QStringLiteral("update baseinfo set yskye=0 where flag=4 and id=?"), {roomId});
}

} // namespace

Query listQuery(const Filter& filter) {
    Query q = unpaidWhere(filter);
    // unpaidWhere returns only the condition, so the select and the ordering are wrapped around it
    // here. Its bound values are kept as they are.
    q.sql = QStringLiteral("select * from cb where ") + q.sql + QStringLiteral(" order by bm_id");
    return q;
}

Query allQuery() {
    return {QStringLiteral("select * from cb where ") + kUnpaid + QStringLiteral(" order by bm_id"),
            {}};
}

Query buildingQuery(const QString& building) {
    // An empty building lists every unpaid bill, ordered by room code, with nothing bound.
    if (building.isEmpty())
        return {QStringLiteral("select * from cb where ") + kUnpaid +
                    QStringLiteral(" order by fw_code"),
                {}};
    return {QStringLiteral("select * from cb where ") + kUnpaid +
                QStringLiteral(" and glc=? order by fw_code"),
            {building}};
}

Outcome clearAll(Database& db) {
    try {
        // kUnpaid is left out, so ticks on paid bills are cleared too. isqdtf<>0 stops rows that
        // are already clear from being rewritten.
        db.exec(QStringLiteral("update cb set isqdtf=0 where isqdtf<>0"));
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Outcome markFiltered(Database& db, const Filter& filter, bool marked) {
    const Query where = unpaidWhere(filter);
    // The new mark is bound first, to match the first placeholder of the update, and the filter's
    // values follow.
    QVariantList values{marked};
    values += where.values;
    try {
        db.exec(QStringLiteral("update cb set isqdtf=? where ") + where.sql, values);
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Outcome setMarked(Database& db, qint64 billId, bool marked) {
    try {
        db.exec(QStringLiteral("update cb set isqdtf=? where ") + kUnpaid +
                    QStringLiteral(" and id=?"),
                {marked, billId});
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Outcome markOnly(Database& db, const std::vector<qint64>& billIds) {
    try {
        // Clearing and re-ticking share one transaction. A DbError in any chunk skips commit(), so
        // the old ticks are never left half-cleared.
        Transaction tx(db);
        db.exec(QStringLiteral("update cb set isqdtf=0 where isqdtf<>0"));
        for (std::size_t from = 0; from < billIds.size(); from += kIdChunk) {
            const std::size_t to = std::min(billIds.size(), from + kIdChunk);
            QVariantList ids;
            for (std::size_t i = from; i < to; ++i)
                ids << billIds[i];
            db.exec(QStringLiteral("update cb set isqdtf=1 where ") + kUnpaid +
                        QStringLiteral(" and id in (%1)").arg(idChunks::placeholders(ids.size())),
                    ids);
        }
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Collected collectMarked(Database& db, const Session& s, const Clock& clock,
                        const Progress& progress) {
    // Refused before any database access when the session may not operate on data; both id lists
    // are empty then.
    if (Outcome o = guards::mayOperateData(s); !o)
        return {o, {}, {}};
    try {
        Transaction tx(db);
        // A room with two ticked bills ends with the later period's date.
        const std::vector<Row> bills =
            db.select(QStringLiteral("select id,fw_id,zjyxq from cb where isqdtf=1 "
                                     "order by bm_id,fw_id,zjyxq,id"));
        const int total = static_cast<int>(bills.size());
        const QDate today = clock.today();
        Collected result;
        int done = 0;
        for (const Row& bill : bills) {
            const qint64 id = bill.integer(0);
            // The room takes the bill's dates only when this run closed it:
            // another desk's collection already set them.
            if (closeBill(db, s, today, id)) {
                settleRoom(db, bill.integer(1), bill.date(2));
                result.collected.push_back(id);
            } else {
                result.skipped.push_back(id);
            }
            // Reported after every bill, closed or skipped, so done reaches total.
            if (progress)
                progress(++done, total);
        }
        // The log uses a copy of the session carrying the batch function title, so the caller's
        // session is not changed. One line is written per run, even when no bill was ticked.
        Session logged = s;
        logged.functionTitle = kLogFunction;
        recordlog::write(db, logged, clock, kLogAction, QString(), QString());
        tx.commit();
        result.outcome = Outcome::success(kDone);
        return result;
    } catch (const DbError& e) {
        return {dbWriteFailure(e), {}, {}};
    }
}

} // namespace batch_collection
