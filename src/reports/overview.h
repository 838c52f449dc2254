#pragma once

#include "browsers.h"
#include "row.h"

#include <optional>

class Database;

// "综合信息": one tenancy at a glance — the current tenancies to pick from, and
// for the one picked its room, its client, its bills and the deposits paid in
// or out with supplementary fees.
namespace overview {

// "查询显示": current tenancies whose room and tenant contain the texts.
browsers::Query search(const QString& room, const QString& tenant);
// "全部数据" and "全部楼栋".
browsers::Query all();
// A building link; the empty building is every current tenancy.
browsers::Query ofBuilding(const QString& building);

std::optional<Row> room(Database& db, qint64 roomId);
std::optional<Row> client(Database& db, qint64 clientId);
// "历史收租情况": the tenant's valid bills of the room, newest period first.
browsers::Query bills(qint64 roomId, const QString& tenant);
// "中途补交费用押金进出情况": supplementary fees that moved a deposit.
browsers::Query depositMoves(const QString& roomCode, const QString& tenant);

} // namespace overview
