#pragma once

#include "row.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <vector>

class Database;

namespace settlement {

// What settling a room reads besides the bill engine: the room, its current
// tenancy (with the room's paid-up date as `yxq`) and whether a month already
// has a bill. One room is read when first asked and kept for the save; a run
// over many rooms reads them all ahead in a few statements.
class SettleFacts {
public:
    explicit SettleFacts(Database& db) : db_(db) {}

    // Rooms, tenancies and the bills of `month` of these rooms at once. They
    // must not change until the run ends, apart from the bills it adds.
    void readAhead(const std::vector<qint64>& roomIds, const QString& month);

    // The room's id, code, dxze, expand6, expand10, expand30 and zdb.
    std::optional<Row> room(qint64 roomId);
    // The tenancy's id, fw_id, kh_id, zkhname, jzlx, jfdate, startdate and
    // tq_ts with the room's paid-up date as `yxq`.
    std::optional<Row> tenancy(qint64 roomId);
    bool hasBill(qint64 roomId, const QString& month);
    void billAdded(qint64 roomId, const QString& month);

private:
    bool readAheadFor(qint64 roomId) const { return batchRooms_.contains(roomId); }

    Database& db_;
    QHash<qint64, std::optional<Row>> rooms_;
    QHash<qint64, std::optional<Row>> tenancies_;
    QSet<qint64> batchRooms_;
    QString batchMonth_;
    QSet<qint64> billedInMonth_; // rooms of the batch month with a bill
};

} // namespace settlement
