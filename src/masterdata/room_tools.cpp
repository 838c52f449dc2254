/*
 * Carries out the room maintenance tools on the baseinfo room rows (flag 4). These are: creating
 * rooms in a batch from one template, keeping the display order in bm_id, a forced change of a
 * rented room's balance and dates, a special mark, and renumbering a room across the tables that
 * name it by code. Every tool except setSpecialMark first checks the session's right to operate
 * data, and turns a DbError into a failure Outcome through dbReadFailure. setSpecialMark lets
 * errors reach its caller. Tools that write more than one statement run them in a Transaction that
 * is committed only after the last statement.
 */
#include "room_tools.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "guards.h"
#include "id_allocator.h"
#include "record_log.h"
#include "room_records.h"
#include "session.h"

namespace room_tools {

namespace {

const QString kTable = QStringLiteral("baseinfo");

// Money is stored as its yuan value.
QVariant stored(const Money& m) {
    return m.yuan();
}

// The rental kind is read from the building record (flag 16, building number in expand4) and the
// type name from the type record (flag 13). Both are read again for each number of the batch. For
// example, building "A" and number "101" give code "A#101" and expand23 "101".
QVariantMap batchRoom(Database& db, const RoomBatch& b, const QString& number) {
    const QString rentalKind =
        db.scalar(QStringLiteral("select expand18 from baseinfo where flag=16 and expand4=?"),
                  {b.building})
            .toString();
    const QString typeText =
        db.scalar(QStringLiteral("select code from baseinfo where flag=13 and id=?"), {b.typeId})
            .toString();
    QVariantMap row{{"expand7", b.building},
                    {"code", b.building + QLatin1Char('#') + number},
                    {"expand23", number},
                    {"expand8", b.typeId},
                    {"expand18", rentalKind},
                    {"expand1", QStringLiteral("0")},
                    {"expand2", QStringLiteral("0")},
                    {"expand4", RoomRecords::depositTotal(b.deposits)},
                    {"expand5", stored(b.rent)},
                    {"myzj", stored(b.rent)},
                    {"expand11", false},
                    {"expand12", 0},
                    {"expand30", b.building},
                    {"expand6", QStringLiteral("总水表")},
                    {"zdb", QStringLiteral("总电表")},
                    {"ckzj", 0},
                    {"flag", 4},
                    {"fwlx", typeText},
                    {"dxze", QString()},
                    {"photo1", QString()},
                    {"bszj", 0},
                    {"rssh", 0},
                    {"lssh", 0},
                    {"dbsh", 0},
                    {"mqsh", 0}};
    // The columns follow the order of RoomBatch::fees, so fees[i] lands in feeColumns[i].
    const char* feeColumns[8] = {"expand13", "expand14", "field1", "field2",
                                 "field3",   "field4",   "field5", "field6"};
    for (int i = 0; i < 8; ++i)
        row.insert(QLatin1String(feeColumns[i]), stored(b.fees[i]));
    // prices[i] goes to z(i+1) and deposits[i] to yj(i+1). Their sum is already in expand4.
    for (int i = 0; i < 4; ++i) {
        row.insert(QStringLiteral("z%1").arg(i + 1), stored(b.prices[i]));
        row.insert(QStringLiteral("yj%1").arg(i + 1), stored(b.deposits[i]));
    }
    // All 20 equipment quantities start at 0.
    for (int i = 1; i <= 20; ++i)
        row.insert(QStringLiteral("sbsl%1").arg(i), 0);
    return row;
}

} // namespace

// The whole text is trimmed and cut at ",", and each piece is trimmed again. For example, " 101,
// ,102,103," gives "101", "102" and "103".
QStringList batchNumbers(const QString& text) {
    QStringList numbers;
    for (const QString& piece : text.trimmed().split(QLatin1Char(',')))
        if (const QString n = piece.trimmed(); !n.isEmpty())
            numbers << n;
    return numbers;
}

Outcome createRooms(Database& db, const Session& s, const RoomBatch& batch) {
    if (Outcome right = guards::mayOperateData(s); !right)
        return right;
    // A type id of 0 means no type was chosen. It becomes empty text, so allRequired reports 房屋类型
    // as missing.
    const QString typeId = batch.typeId == 0 ? QString() : QString::number(batch.typeId);
    if (Outcome required = guards::allRequired(
            {batch.building, batch.numbers, typeId},
            {QStringLiteral("楼栋号"), QStringLiteral("房号"), QStringLiteral("房屋类型")});
        !required)
        return required;
    const QStringList numbers = batchNumbers(batch.numbers);
    // Text made only of commas and spaces passes allRequired but yields no numbers. It gets its
    // own required message.
    if (numbers.isEmpty())
        return guards::required({}, QStringLiteral("房号"));
    try {
        Transaction tx(db);
        for (const QString& number : numbers) {
            QVariantMap row = batchRoom(db, batch, number);
            // Each row gets its id from nextId inside the same transaction, one per number.
            row.insert(QStringLiteral("id"), nextId(db, kTable));
            db.insert(kTable, row);
        }
        tx.commit();
        return Outcome::success(kBatchDone);
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

// Only bm_id of that room is written. The selection list sorts by bm_id and then id.
Outcome saveOrder(Database& db, const Session& s, qint64 roomId, int order) {
    if (Outcome right = guards::mayOperateData(s); !right)
        return right;
    try {
        db.exec(QStringLiteral("update baseinfo set bm_id=? where flag=4 and id=?"),
                {order, roomId});
        return Outcome::success(kOrderSaved);
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

Outcome clearOrder(Database& db, const Session& s) {
    if (Outcome right = guards::mayOperateData(s); !right)
        return right;
    try {
        // Every room gets kNoOrder (9999). With all bm_id values equal, the list falls back to id
        // order.
        db.exec(QStringLiteral("update baseinfo set bm_id=? where flag=4"), {kNoOrder});
        return Outcome::success(kOrderCleared);
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

Outcome forceChange(Database& db, const Session& s, const Clock& clock,
                    const ForcedChange& change) {
    if (Outcome right = guards::mayOperateData(s); !right)
        return right;
    // The copy carries kForcedChangeTitle, so the log entry goes under that title while the
    // caller's session stays unchanged.
    Session titled = s;
    titled.functionTitle = kForcedChangeTitle;
    try {
        Transaction tx(db);
        // The code is read first so that the log request can name the room by it.
        const QString code =
            db.scalar(QStringLiteral("select code from baseinfo where flag=4 and id=?"),
                      {change.roomId})
                .toString();
        // The cycle goes on every current tenancy of the room, not just one.
        db.exec(QStringLiteral("update client_into set jzlx=? where istrue=%1 and fw_id=?")
                    .arg(db.dialect().boolean(true)),
                {change.cycle, change.roomId});
        recordlog::SaveRequest request;
        request.table = kTable;
        request.id = change.roomId;
        request.code = code;
        request.values = {{"yskye", change.balance.yuan()},
                          {"zjyxq", change.paidUntil},
                          {"expand9", change.lastCheckout}};
        // The room's own columns are written through recordlog::save, inside the same transaction
        // as the tenancy update.
        recordlog::save(db, titled, clock, request);
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

// No right check and no transaction here. A DbError reaches the caller.
void setSpecialMark(Database& db, qint64 roomId, const QString& mark) {
    db.exec(QStringLiteral("update baseinfo set tp=? where flag=4 and id=?"), {mark, roomId});
}

Outcome renumber(Database& db, const Session& s, const QString& oldCode, const QString& typed) {
    if (Outcome right = guards::mayOperateData(s); !right)
        return right;
    // Only the new code is trimmed. oldCode must match the stored code exactly.
    const QString newCode = typed.trimmed();
    if (Outcome required = guards::required(newCode, QStringLiteral("新房号")); !required)
        return required;
    const QString yes = db.dialect().boolean(true);
    try {
        Transaction tx(db);
        // The taken-code check runs inside the transaction before any update. On failure it
        // returns without committing.
        if (db.exists(
                QStringLiteral("select id from baseinfo where istrue=%1 and flag=4 and code=?")
                    .arg(yes),
                {newCode}))
            return Outcome::failure(kNewCodeTaken);
        // expand23 gets the number part: "A#205" becomes "205", and a code without "#" is kept
        // whole.
        db.exec(QStringLiteral("update baseinfo set code=?,expand23=? where flag=4 and istrue=%1 "
                               "and code=?")
                    .arg(yes),
                {newCode, RoomRecords::roomNumber(newCode), oldCode});
        // Rows with flag 2 name the room by code in zdb. Both zdb and js_man are set to the new
        // code there.
        db.exec(QStringLiteral("update baseinfo set zdb=?,js_man=? where flag=2 and istrue=%1 and "
                               "zdb=?")
                    .arg(yes),
                {newCode, newCode, oldCode});
        db.exec(QStringLiteral("update client_into set fw_code=? where istrue=%1 and fw_code=?")
                    .arg(yes),
                {newCode, oldCode});
        // The bills in cb follow the same fw_code rule as the tenancies.
        db.exec(QStringLiteral("update cb set fw_code=? where istrue=%1 and fw_code=?").arg(yes),
                {newCode, oldCode});
        tx.commit();
        return Outcome::success(kRenumbered);
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

} // namespace room_tools
