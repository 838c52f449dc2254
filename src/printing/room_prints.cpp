/*
 * Builds the print requests for a room's current tenancy and turns them into prepared reports.
 * roomPrintRequest picks the template for the kind and adds the deposit names, the fee names and
 * the room's code as named variables. It then runs the contract query or the receipt query for the
 * room. The contract also gets the equipment text; the receipt and the deposit slip get one
 * amount, both in Chinese words and in yuan. prepareRoomPrint checks for a database and a rented
 * room before it builds anything, and turns a DbError into the message to show.
 */
#include "room_prints.h"

#include "deposit_names.h"

#include "lookups.h"
#include "tdm.h"
#include "util/money_words.h"

namespace {

// The current tenancy with its client and its room; the building row gives
// the contract's address.
QString contractSql(const QString& yes) {
    // Each row is a tenancy of the room with istrue set, joined to its client row (b) and room row
    // (c); the `?` is bound to the room id.
    QString sql = QStringLiteral(
        "select a.*, b.expand2, b.expand4, b.name, c.expand5 as zj, c.expand1 as mj, "
        "c.expand20 as fwmemo, d.code as addr, c.expand5 as my_zj");
    // Adds the room's sbsl1..sbsl20 columns, which equipmentText reads by these same names.
    for (int i = 1; i <= 20; ++i)
        sql += QStringLiteral(", c.sbsl%1").arg(i);
    // The left join keeps the tenancy when no building row matches the room, with addr then null.
    sql += QStringLiteral(" from client_into a join baseinfo b on b.id=a.kh_id and b.flag=2 "
                          "join baseinfo c on c.id=a.fw_id and c.flag=4 "
                          "left join baseinfo d on d.flag=16 and d.expand4=c.expand7 "
                          "where a.istrue=%1 and a.fw_id=? order by a.id")
               .arg(yes);
    return sql;
}

QString receiptSql(const QString& yes) {
    // dxze1 is worked out in SQL as hj minus sbyj, so the receipt can take its amount from the row
    // as it stands.
    return QStringLiteral(
               "select (a.hj-a.sbyj) as dxze1, a.*, b.expand2, b.expand3, b.expand4, b.name, "
               "c.expand20, c.code as fh, c.expand13 as dsf, c.expand14 as qtf, c.expand5 as zj "
               "from client_into a join baseinfo b on b.id=a.kh_id and b.flag=2 "
               "join baseinfo c on c.id=a.fw_id and c.flag=4 "
               "where a.istrue=%1 and a.fw_id=? order by a.id")
        .arg(yes);
}

// The fee items' names as the receipt labels them: Memo_f1..Memo_f8.
void addFeeNames(const TDM& tdm, QVariantMap& variables) {
    // Index i gives Memo_f(i+1), so the fee names 0..7 become Memo_f1..Memo_f8, each ending in a
    // full-width colon.
    for (int i = 0; i < 8; ++i)
        variables.insert(QStringLiteral("Memo_f%1").arg(i + 1),
                         tdm.settings().fields.feeName(i) + QStringLiteral("："));
}

// The lease lists the equipment the room has, with its quantity.
QString equipmentText(const TDM& tdm, const std::vector<Row>& rows) {
    QStringList items;
    if (!rows.empty()) {
        for (int i = 1; i <= 20; ++i) {
            // Only the first row, the one with the lowest id, gives the counts; fields.equipment
            // must hold at least 20 names.
            const qint64 count = rows.front().integer(QStringLiteral("sbsl%1").arg(i));
            const QString name = tdm.settings().fields.equipment[i - 1];
            // An item is listed only when its count is above zero and it has a name, for example
            // "X 2个" for sbsl1 = 2 named X.
            if (count > 0 && !name.isEmpty())
                items << QStringLiteral("%1 %2个").arg(name).arg(count);
        }
    }
    // "无" stands for both no tenancy row and no item that qualifies; the items are joined with a
    // full-width comma.
    return items.isEmpty() ? QStringLiteral("无") : items.join(QStringLiteral("，"));
}

void addDepositNames(const TDM& tdm, QVariantMap& variables) {
    // Deposit names 0..3 become yjname1..yjname4.
    for (int i = 0; i < 4; ++i)
        variables.insert(QStringLiteral("yjname%1").arg(i + 1),
                         depositName(tdm.settings().fields, i));
}

} // namespace

QString roomPrintTemplate(RoomPrint kind) {
    switch (kind) {
    case RoomPrint::Contract:
        return QStringLiteral("contract");
    case RoomPrint::Receipt:
        return QStringLiteral("receipt");
    case RoomPrint::DepositSlip:
        return QStringLiteral("yajin");
    }
    // Reached only for a value outside the three enumerators; the result is an empty name.
    return {};
}

PrintRequest roomPrintRequest(TDM& tdm, RoomPrint kind, qint64 roomId) {
    Database& db = *tdm.db();
    const QString yes = db.dialect().boolean(true);
    PrintRequest request;
    request.templateName = roomPrintTemplate(kind);
    addDepositNames(tdm, request.variables);
    addFeeNames(tdm, request.variables);
    // The room's code is looked up on its own query, so Memofh is set even when the tenancy query
    // returns no rows.
    request.variables.insert(
        QStringLiteral("Memofh"),
        db.scalar(QStringLiteral("select code from baseinfo where flag=4 and id=?"), {roomId}));
    // The contract returns here without any amount variables.
    if (kind == RoomPrint::Contract) {
        request.rows = db.select(contractSql(yes), {roomId});
        request.variables.insert(QStringLiteral("equipment"), equipmentText(tdm, request.rows));
        return request;
    }
    request.rows = db.select(receiptSql(yes), {roomId});
    // With no rows the request goes back without dxze1 and amount, and prepareReport then handles
    // the empty data set.
    if (request.rows.empty())
        return request;
    const Row& row = request.rows.front();
    // The receipt takes the computed dxze1 and the deposit slip takes sbyj; in both cases the
    // variable dxze1 holds that one amount in words.
    const Money amount = kind == RoomPrint::Receipt ? row.money(QStringLiteral("dxze1"))
                                                    : row.money(QStringLiteral("sbyj"));
    request.variables.insert(QStringLiteral("dxze1"), util::chineseMoney(amount));
    request.variables.insert(QStringLiteral("amount"), amount.yuan());
    return request;
}

PreparedReport prepareRoomPrint(TDM& tdm, RoomPrint kind, qint64 roomId) {
    // Without a database nothing is queried and the message is kNothingToPrint.
    if (!tdm.db())
        return {nullptr, kNothingToPrint};
    try {
        // A vacant room is turned away before any query or template work is done.
        if (lookups::roomIsVacant(*tdm.db(), roomId))
            return {nullptr, kRoomNotRented};
        return prepareReport(tdm, roomPrintRequest(tdm, kind, roomId));
    } catch (const DbError& e) {
        return {nullptr, QStringLiteral("读取打印数据出错：") + e.message()};
    }
}
