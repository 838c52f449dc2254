/*
 * Builds the SQL and bound values for the room selection list from a RoomFilter, and turns a list
 * row back into a RoomContext. roomSelectionQuery starts from every room row (flag 4) joined to
 * one current tenancy, narrows the rows by mode, and leaves the search conditions to addSearch.
 * Each value is appended right after the condition that holds its "?", so the values stay in
 * placeholder order.
 */
#include "room_selection.h"

#include "database.h"
#include "like_pattern.h"

RoomContext RoomContext::fromRow(const Row& row) {
    RoomContext c;
    c.id = row.integer(QStringLiteral("id"));
    c.code = row.text(QStringLiteral("code"));
    c.office = row.text(QStringLiteral("expand30"));
    c.mainWaterMeter = row.text(QStringLiteral("expand6"));
    c.mainPowerMeter = row.text(QStringLiteral("zdb"));
    c.internalCode = row.text(QStringLiteral("dxze"));
    c.balance = row.money(QStringLiteral("yskye"));
    c.paidUntil = row.date(QStringLiteral("zjyxq"));
    return c;
}

namespace {

// The subquery holds one "?" for the client pattern. Wherever it is used, that pattern has to be
// bound again.
QString tenantsOfClient(const Dialect& d) {
    return QStringLiteral("select fw_id from client_into where istrue=%1 and %2")
        .arg(d.boolean(true), like::contains(QStringLiteral("zkhname")));
}

// The room and internal code conditions are added on every search, even when their boxes are
// empty. Only the client condition is optional.
void addSearch(Database& db, const RoomFilter& f, QString& sql, QVariantList& values) {
    sql += QStringLiteral(" and ") + like::contains(QStringLiteral("b.code"));
    values << like::pattern(f.room);
    if (!f.client.isEmpty()) {
        const QString tenants = tenantsOfClient(db.dialect());
        // This probe runs a query at once. If no current tenancy matches the client, the condition
        // and its value are both left out, so the search falls back to room and internal code
        // alone.
        if (db.exists(tenants, {like::pattern(f.client)})) {
            sql += QStringLiteral(" and b.id in (%1)").arg(tenants);
            values << like::pattern(f.client);
        }
    }
    sql += QStringLiteral(" and ") + like::contains(QStringLiteral("b.dxze"));
    values << like::pattern(f.internalCode);
}

} // namespace

RoomQuery roomSelectionQuery(Database& db, const RoomFilter& f) {
    const QString yes = db.dialect().boolean(true);
    RoomQuery q;
    // The join takes the current tenancy with the highest id, so a room with several still gives
    // one row. A room with none keeps null client columns.
    q.sql =
        QStringLiteral("select b.*, c.zkhname, c.startdate, c.jzlx from baseinfo b "
                       "left join client_into c on c.id="
                       "(select max(t.id) from client_into t where t.fw_id=b.id and t.istrue=%1) "
                       "where b.flag=4")
            .arg(yes);
    // In Building mode an empty building adds no condition, so all rooms show. rentedOnly is read
    // only in the All and Search modes.
    if (f.mode == RoomFilter::Mode::Building) {
        if (!f.building.isEmpty()) {
            q.sql += QStringLiteral(" and b.expand7=?");
            q.values << f.building;
        }
    } else if (f.mode == RoomFilter::Mode::Vacant) {
        q.sql += QStringLiteral(" and b.expand10=%1").arg(db.dialect().boolean(false));
    } else {
        if (f.rentedOnly)
            q.sql += QStringLiteral(" and b.expand10=%1").arg(yes);
        if (f.mode == RoomFilter::Mode::Search)
            addSearch(db, f, q.sql, q.values);
    }
    q.sql += QStringLiteral(" order by b.bm_id, b.id");
    return q;
}
