/*
 * Answers the billing routines' per-room reads in one of two ways: from SQL built once in the
 * constructor and run again with new values, or, after readAhead, from a batch held in memory.
 * readAhead runs four chunked set-wise selects: tenancies, rooms and paid bills of the rooms, then
 * the clients those tenancies name. Per key it keeps the row the single-room statement would
 * return. Each accessor first asks whether its room or client belongs to the batch and runs its
 * statement only otherwise; roomSteps is never batched.
 */
#include "billing_reads.h"

#include "database.h"
#include "id_chunks.h"
#include "records.h"

#include <QSet>
#include <algorithm>

namespace billing {

// Holds only the SQL text and the database; each first() hands both, with the new bound values, to
// Database::selectOne.
class BillingReads::Statement {
public:
    Statement(Database& db, QString sql) : db_(db), sql_(std::move(sql)) {}
    std::optional<Row> first(const QVariantList& values) { return db_.selectOne(sql_, values); }

private:
    Database& db_;
    QString sql_;
};

namespace {

QString columnList(const QStringList& columns) {
    return columns.join(QLatin1Char(','));
}

// For example, alias "a" with columns x and y gives "a.x,a.y", qualifying the columns for the join
// in prefillBase_.
QString prefixed(const QString& alias, const QStringList& columns) {
    QStringList all;
    for (const QString& c : columns)
        all << alias + QLatin1Char('.') + c;
    return columnList(all);
}

// Each meter's reading column in kMeters order, then cs_cb_date: what the prefill starts from at
// check-in.
QStringList readingColumns() {
    QStringList all;
    for (Meter m : kMeters)
        all << meterColumns(m).reading;
    return all << QStringLiteral("cs_cb_date");
}

} // namespace

// Rows read ahead, by room (and for paid bills by room and client name).
struct BillingReads::Batch {
    QHash<qint64, Row> tenancies;
    QHash<qint64, Row> rooms;
    QHash<qint64, Row> clients;
    QHash<QPair<qint64, QString>, Row> paidBills;
    // The rooms asked for, found or not. Membership here, not in tenancies, decides that a room is
    // answered from memory, so a batched room without a current tenancy answers empty with no
    // database read.
    QSet<qint64> roomIds;
    // The clients named by the batch's tenancies, including those whose row the client select did
    // not find.
    QSet<qint64> clientIds;
};

namespace {

// The first row per key, as a one-room "limit 1" read finds it.
void keepFirst(QHash<qint64, Row>& into, qint64 key, const Row& r) {
    // Later rows with the same key are dropped, so the kept row depends on the select's order; the
    // tenancies select orders by fw_id,id for this.
    if (!into.contains(key))
        into.insert(key, r);
}

} // namespace

void BillingReads::readAhead(const std::vector<qint64>& roomIds) {
    auto batch = std::make_unique<Batch>();
    // An empty list still replaces the old batch with an empty one, so every room goes back to
    // one-by-one reads.
    if (roomIds.empty()) {
        batch_ = std::move(batch);
        return;
    }
    const auto rooms = static_cast<qsizetype>(roomIds.size());
    batch->tenancies.reserve(rooms);
    batch->rooms.reserve(rooms);
    batch->paidBills.reserve(rooms);
    batch->clients.reserve(rooms);
    const QString yes = db_.dialect().boolean(true);
    const QString fw = QStringLiteral("fw_id");
    const QString batchId = QStringLiteral("batch_id");
    const QString month = QStringLiteral("batch_month");
    // The .arg calls fill %2 and %3 and put "%1" back, the place in "in (%1)" where each chunk's
    // ids go.
    idChunks::select(db_,
                     QStringLiteral("select %2 from client_into where istrue=%3 and fw_id in (%1)"
                                    " order by fw_id,id")
                         .arg(QStringLiteral("%1"), columnList(tenancyColumns()), yes),
                     roomIds, [&](const Row& r) { keepFirst(batch->tenancies, r.integer(fw), r); });
    // Rooms are keyed by the aliased batch_id, so the key never depends on whether id is among
    // roomRatesColumns().
    idChunks::select(db_,
                     QStringLiteral("select %2,id as batch_id from baseinfo where id in (%1)")
                         .arg(QStringLiteral("%1"), columnList(roomRatesColumns())),
                     roomIds,
                     [&](const Row& r) { keepFirst(batch->rooms, r.integer(batchId), r); });
    // The flag conditions hold for most rows; their indexes would visit every
    // paid bill (every client) once per chunk. A unary plus keeps the value
    // (the columns are INTEGER, so it compares the same) but no index serves it.
    // The latest month per room and client is kept here rather than sorted
    // for: a room has a paid bill a month, and only one of them is wanted.
    idChunks::select(db_,
                     QStringLiteral("select %2,fw_id as batch_id,lxr as batch_lxr,"
                                    "thismonth as batch_month from cb where"
                                    " +isover=%3 and +istrue=%3 and fw_id in (%1)")
                         .arg(QStringLiteral("%1"), columnList(paidBillColumns()), yes),
                     roomIds, [&](const Row& r) {
                         // Keyed by room and client name (lxr), the same pair lastPaidBill is
                         // asked with.
                         const QPair<qint64, QString> key{r.integer(batchId),
                                                          r.text(QStringLiteral("batch_lxr"))};
                         const auto it = batch->paidBills.find(key);
                         // Keeps the greatest thismonth per key, as the single read's "order by
                         // thismonth desc" does. Text comparison orders "yyyymm" months correctly:
                         // "202312" < "202401". On a tie the later row wins.
                         if (it == batch->paidBills.end())
                             batch->paidBills.insert(key, r);
                         else if (r.text(month) >= it->text(month))
                             *it = r;
                     });
    // Each nonzero kh_id is taken once, so each client is read once whatever number of rooms it
    // rents.
    std::vector<qint64> clientIds;
    for (const Row& t : std::as_const(batch->tenancies))
        if (const qint64 id = t.integer(QStringLiteral("kh_id"));
            id != 0 && !batch->clientIds.contains(id)) {
            batch->clientIds.insert(id);
            clientIds.push_back(id);
        }
    idChunks::select(
        db_,
        QStringLiteral("select %2,id as batch_id from baseinfo where +flag=2 and id in (%1)")
            .arg(QStringLiteral("%1"), columnList(clientColumns())),
        clientIds, [&](const Row& r) { keepFirst(batch->clients, r.integer(batchId), r); });
    // The batch replaces the old one only after all four selects; if one throws, the earlier batch
    // stays in use.
    batch->roomIds = QSet<qint64>(roomIds.begin(), roomIds.end());
    batch_ = std::move(batch);
}

BillingReads::BillingReads(Database& db) : db_(db) {
    const Dialect& d = db.dialect();
    const QString yes = d.boolean(true);
    // limit1() is the dialect's row-limit clause, appended after the bound room id.
    tenancy_ = std::make_unique<Statement>(
        db, QStringLiteral("select %1 from client_into where istrue=%2 and fw_id=?%3")
                .arg(columnList(tenancyColumns()), yes, d.limit1()));
    room_ = std::make_unique<Statement>(
        db,
        QStringLiteral("select %1 from baseinfo where id=?").arg(columnList(roomRatesColumns())));
    roomSteps_ = std::make_unique<Statement>(
        db, QStringLiteral("select %1 from baseinfo where flag=4 and id=?")
                .arg(columnList(roomStepsColumns())));
    // Joins the tenancy to its room so one statement returns the check-in readings and the room's
    // yskye (as jy).
    prefillBase_ = std::make_unique<Statement>(
        db, QStringLiteral("select %1,b.yskye as jy from client_into a,baseinfo b"
                           " where a.fw_id=b.id and a.istrue=%2 and a.fw_id=?%3")
                .arg(prefixed(QStringLiteral("a"), readingColumns()), yes, d.limit1()));
    client_ = std::make_unique<Statement>(
        db, QStringLiteral("select %1 from baseinfo where flag=2 and id=?%2")
                .arg(columnList(clientColumns()), d.limit1()));
    lastPaidBill_ = std::make_unique<Statement>(
        db, QStringLiteral("select %1 from cb where isover=%2 and istrue=%2 and fw_id=? and lxr=?"
                           " order by thismonth desc%3")
                .arg(columnList(paidBillColumns()), yes, d.limit1()));
}

BillingReads::~BillingReads() = default;

namespace {

// Copies the row out, so callers never hold a reference into the batch.
std::optional<Row> found(const QHash<qint64, Row>& rows, qint64 key) {
    const auto it = rows.constFind(key);
    return it == rows.cend() ? std::nullopt : std::optional<Row>(*it);
}

} // namespace

std::optional<Row> BillingReads::tenancy(qint64 roomId) {
    if (batch_ && batch_->roomIds.contains(roomId))
        return found(batch_->tenancies, roomId);
    return tenancy_->first({roomId});
}

std::optional<Row> BillingReads::room(qint64 roomId) {
    if (batch_ && batch_->roomIds.contains(roomId))
        return found(batch_->rooms, roomId);
    return room_->first({roomId});
}

// Always a database read, even for a room in the batch.
std::optional<Row> BillingReads::roomSteps(qint64 roomId) {
    return roomSteps_->first({roomId});
}

std::optional<PrefillBase> BillingReads::prefillBase(qint64 roomId) {
    if (batch_ && batch_->roomIds.contains(roomId)) {
        // The tenancy and room read ahead hold all of it: the same first
        // current tenancy, found only where its room row exists.
        const auto tenancy = batch_->tenancies.constFind(roomId);
        const auto room = batch_->rooms.constFind(roomId);
        if (tenancy == batch_->tenancies.cend() || room == batch_->rooms.cend())
            return std::nullopt;
        return billing::prefillBase(*tenancy, room->money(QStringLiteral("yskye")));
    }
    // Outside the batch the join gives the same readings and balance in one statement.
    const std::optional<Row> row = prefillBase_->first({roomId});
    return row ? std::optional<PrefillBase>(billing::prefillBase(*row)) : std::nullopt;
}

std::optional<Row> BillingReads::client(qint64 clientId) {
    if (batch_ && batch_->clientIds.contains(clientId))
        return found(batch_->clients, clientId);
    return client_->first({clientId});
}

std::optional<Row> BillingReads::lastPaidBill(qint64 roomId, const QString& clientName) {
    if (batch_ && batch_->roomIds.contains(roomId)) {
        // The name must match lxr exactly; any other spelling finds no paid bill, with no fallback
        // to the database.
        const auto it = batch_->paidBills.constFind({roomId, clientName});
        return it == batch_->paidBills.cend() ? std::nullopt : std::optional<Row>(*it);
    }
    return lastPaidBill_->first({roomId, clientName});
}

} // namespace billing
