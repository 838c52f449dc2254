/*
 * Caches, per room, the room row, its current tenancy row and whether a month already has a bill.
 * readAhead fills all three for a batch through idChunks queries. Otherwise room() and tenancy()
 * read one room on first request and keep the answer, an empty one included. hasBill answers from
 * the batch set only for batch rooms in the batch month, and billAdded keeps that set in step with
 * bills the run saves.
 */
#include "settle_facts.h"

#include "database.h"
#include "id_chunks.h"

namespace settlement {

namespace {

// Only what a settlement reads: the rows of a whole batch are held at once.
const QString kRoomColumns = QStringLiteral("id,code,dxze,expand6,expand10,expand30,zdb");
// Ends in id so one-room reads append "=?"; kTenancy and kBilled are completed the same way,
// kBilled binding the month before the room id.
const QString kRoom =
    QStringLiteral("select %1 from baseinfo where flag=4 and id").arg(kRoomColumns);
const QString kTenancyColumns =
    QStringLiteral("a.id,a.fw_id,a.kh_id,a.zkhname,a.jzlx,a.jfdate,a.startdate,a.tq_ts,"
                   "b.zjyxq as yxq");
const QString kTenancyFrom = QStringLiteral(" from client_into a,baseinfo b where a.fw_id=b.id "
                                            "and b.flag=4 and a.istrue=1 and a.fw_id");
const QString kTenancy = QStringLiteral("select ") + kTenancyColumns + kTenancyFrom;
const QString kBilled = QStringLiteral("select fw_id from cb where istrue=1 and thismonth=? and "
                                       "fw_id");

} // namespace

void SettleFacts::readAhead(const std::vector<qint64>& roomIds, const QString& month) {
    const auto count = static_cast<qsizetype>(roomIds.size());
    batchRooms_.reserve(batchRooms_.size() + count);
    rooms_.reserve(rooms_.size() + count);
    tenancies_.reserve(tenancies_.size() + count);
    for (qint64 id : roomIds) {
        // The empty placeholders mean a batch room with no row found stays empty instead of being
        // read again later.
        batchRooms_.insert(id);
        rooms_.insert(id, std::nullopt);
        tenancies_.insert(id, std::nullopt);
    }
    batchMonth_ = month;
    billedInMonth_.clear();
    // A room's first current tenancy, as a one-room read finds it. The row
    // carries its room's columns as well: most rooms of a batch are let, and
    // only the others need a read of their own.
    const QString withRoom = QStringLiteral("select %2,b.code,b.dxze,b.expand6,b.expand10,"
                                            "b.expand30,b.zdb%3 in (%1) order by a.fw_id desc,"
                                            "a.id desc")
                                 .arg(QStringLiteral("%1"), kTenancyColumns, kTenancyFrom);
    // QHash::insert replaces, so for a room with several rows the one kept is the last in the
    // statement's order.
    idChunks::select(db_, withRoom, roomIds, [&](const Row& r) {
        const qint64 roomId = r.integer(1); // a.fw_id
        tenancies_.insert(roomId, r);
        rooms_.insert(roomId, r);
    });
    std::vector<qint64> notLet;
    for (qint64 id : roomIds)
        if (!tenancies_.value(id))
            notLet.push_back(id);
    // "+flag": the flag's index would visit every room once per chunk.
    idChunks::select(db_,
                     QStringLiteral("select %2 from baseinfo where +flag=4 and id in (%1)")
                         .arg(QStringLiteral("%1"), kRoomColumns),
                     notLet, [&](const Row& r) { rooms_.insert(r.integer(0), r); });
    const QString billed = QStringLiteral("select fw_id from cb where fw_id in (%1) and "
                                          "istrue=1 and thismonth=?");
    idChunks::select(db_, billed, roomIds,
                     [&](const Row& r) { billedInMonth_.insert(r.integer(0)); }, {month});
}

std::optional<Row> SettleFacts::room(qint64 roomId) {
    if (const auto it = rooms_.constFind(roomId); it != rooms_.cend())
        return *it;
    // The read is cached even when empty, so a missing room costs one query.
    return *rooms_.insert(roomId, db_.selectOne(kRoom + QStringLiteral("=?"), {roomId}));
}

std::optional<Row> SettleFacts::tenancy(qint64 roomId) {
    if (const auto it = tenancies_.constFind(roomId); it != tenancies_.cend())
        return *it;
    return *tenancies_.insert(roomId, db_.selectOne(kTenancy + QStringLiteral("=?"), {roomId}));
}

// Outside the batch or its month the answer is read fresh each time, not cached.
bool SettleFacts::hasBill(qint64 roomId, const QString& month) {
    if (readAheadFor(roomId) && month == batchMonth_)
        return billedInMonth_.contains(roomId);
    return db_.exists(kBilled + QStringLiteral("=?"), {month, roomId});
}

void SettleFacts::billAdded(qint64 roomId, const QString& month) {
    if (readAheadFor(roomId) && month == batchMonth_)
        billedInMonth_.insert(roomId);
}

} // namespace settlement
