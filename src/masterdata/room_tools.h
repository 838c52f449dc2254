#pragma once

#include "money.h"
#include "outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Clock;
class Database;
struct Session;

// What the batch form creates: one room per number, all alike.
struct RoomBatch {
    QString building;
    QString numbers; // "101,102,103,"
    qint64 typeId = 0;
    Money deposits[4]; // 房屋押金, 门卡押金, 设备押金, 其他押金
    Money rent;
    Money fees[8];   // expand13, expand14, field1..field6
    Money prices[4]; // z1..z4
};

// What the forced change writes on a rented room.
struct ForcedChange {
    qint64 roomId = 0;
    Money balance;      // yskye
    QDate paidUntil;    // zjyxq
    QString cycle;      // the current tenancy's jzlx
    QDate lastCheckout; // expand9
};

// The room maintenance tools. Each write runs in one transaction.
namespace room_tools {

inline const QString kBatchDone = QStringLiteral("批量增加完毕!");
inline const QString kOrderSaved = QStringLiteral("新序号保存成功！");
inline const QString kOrderCleared = QStringLiteral("序号清除成功！");
inline const QString kClearOrderQuestion = QStringLiteral("确定要清除所有的顺序序号吗？");
inline const QString kNewCodeTaken = QStringLiteral("新房号已经存在，修改失败！");
inline const QString kRenumbered = QStringLiteral("修改成功！");
inline const QString kForcedChangeTitle = QStringLiteral("房屋信息强行变更");
inline const int kNoOrder = 9999;

// The room numbers of the batch text: cut at ",", each trimmed, empty pieces
// left out.
QStringList batchNumbers(const QString& text);
// Creates the rooms; on success the message is kBatchDone.
Outcome createRooms(Database& db, const Session& s, const RoomBatch& batch);

Outcome saveOrder(Database& db, const Session& s, qint64 roomId, int order);
Outcome clearOrder(Database& db, const Session& s);

Outcome forceChange(Database& db, const Session& s, const Clock& clock, const ForcedChange& change);

void setSpecialMark(Database& db, qint64 roomId, const QString& mark);

inline QString renumberQuestion(const QString& oldCode) {
    return QStringLiteral("确定要更改房号：") + oldCode + QStringLiteral("？");
}
// Gives the current room, its clients, its current tenancy and that
// tenancy's bills the new code; on success the message is kRenumbered.
Outcome renumber(Database& db, const Session& s, const QString& oldCode, const QString& newCode);

} // namespace room_tools
