/*
 * Builds the queries and lookups behind the tenancy overview. The list queries all start from the
 * current-tenancy select (istrue=1) and end with the room-then-id order. The room and client
 * lookups each fetch one baseinfo row by id through first. The picked tenancy's room id, room code
 * and tenant name feed bills and depositMoves.
 */
#include "overview.h"

#include "database.h"
#include "like_pattern.h"

namespace overview {

namespace {

const QString kCurrent = QStringLiteral("select * from client_into where istrue=1");
const QString kByRoom = QStringLiteral(" order by fw_code,id");

// Returns the first row of the result, or nothing when no row matches the id.
std::optional<Row> first(Database& db, const QString& sql, qint64 id) {
    const std::vector<Row> rows = db.select(sql, {id});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

} // namespace

browsers::Query search(const QString& room, const QString& tenant) {
    // Two placeholders bind in order, room pattern then tenant pattern, so each like::contains
    // must stay paired with its like::pattern.
    return {kCurrent + QStringLiteral(" and ") + like::contains(QStringLiteral("fw_code")) +
                QStringLiteral(" and ") + like::contains(QStringLiteral("zkhname")) + kByRoom,
            {like::pattern(room), like::pattern(tenant)}};
}

browsers::Query all() {
    return {kCurrent + kByRoom, {}};
}

browsers::Query ofBuilding(const QString& building) {
    if (building.isEmpty())
        return all();
    // Adds the building test between the current-tenancy select and the ordering, so the order by
    // stays last.
    return {kCurrent + QStringLiteral(" and glc=?") + kByRoom, {building}};
}

std::optional<Row> room(Database& db, qint64 roomId) {
    return first(db, QStringLiteral("select * from baseinfo where flag=4 and id=?"), roomId);
}

std::optional<Row> client(Database& db, qint64 clientId) {
    return first(db, QStringLiteral("select * from baseinfo where flag=2 and id=?"), clientId);
}

browsers::Query bills(qint64 roomId, const QString& tenant) {
    return {QStringLiteral("select * from cb where istrue=1 and fw_id=? and lxr=? "
                           "order by cb_update desc,id desc"),
            {roomId, tenant}};
}

browsers::Query depositMoves(const QString& roomCode, const QString& tenant) {
    // Keeps only the rows whose four deposit columns sum to a nonzero amount, oldest expand9
    // first.
    return {QStringLiteral("select * from bfy where yj+yj1+yj2+yj3<>0 and code=? and khname=? "
                           "order by expand9,id"),
            {roomCode, tenant}};
}

} // namespace overview
