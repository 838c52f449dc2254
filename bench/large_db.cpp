/*
 * Fills an empty database with a large landlord's synthetic data in one transaction. For each room
 * it writes a room row and a client row in baseinfo and one current tenancy in client_into; the
 * first rooms also get a second, duplicate tenancy. It then writes bills in cb spread over the
 * rooms month by month, and other incomes as baseinfo rows with flag 8. One running counter
 * numbers the baseinfo rows, so room i gets id 2i+1 and its client 2i+2, which the bills' fw_id
 * relies on. The returned ids feed markDuplicates on the same database.
 */
#include "large_db.h"

#include <QDate>

namespace {

// The letter comes from the thousands and the number from the rest plus 101, so each i gives its
// own code: i = 1234 gives letter 'B' and number 335.
QString roomCode(int i) {
    return QStringLiteral("%1栋#%2").arg(QChar(u'A' + i / 1000)).arg(i % 1000 + 101);
}

} // namespace

std::vector<qint64> fillLargeDb(Database& db, const LargeDbSize& size) {
    Transaction tx(db);
    qint64 id = 1;
    std::vector<qint64> duplicates;
    // Every tenancy checks in on this date, and both bill months and income dates count forward
    // from it.
    const QDate start(2015, 1, 5);
    for (int i = 0; i < size.rooms; ++i) {
        const qint64 roomId = id++;
        const qint64 clientId = id++;
        const QString code = roomCode(i);
        const QString name = QStringLiteral("租户%1").arg(i);
        db.insert(QStringLiteral("baseinfo"), {{"id", roomId},
                                               {"flag", 4},
                                               {"code", code},
                                               {"bm_id", roomId},
                                               {"expand10", true},
                                               {"expand5", 1500.0 + i % 7 * 100},
                                               {"zjyxq", QDate(2024, 5, 5)},
                                               {"tq_ts", 5},
                                               {"zjyxq_sd", QDate(2024, 5, 5)}});
        db.insert(QStringLiteral("baseinfo"), {{"id", clientId}, {"flag", 2}, {"name", name}});
        // Writes one current tenancy of this room and client. When it is called a second time for
        // the same room, the room has two current tenancies with the same room code.
        const auto tenancy = [&](qint64 tenancyId) {
            db.insert(QStringLiteral("client_into"), {{"id", tenancyId},
                                                      {"fw_id", roomId},
                                                      {"fw_code", code},
                                                      {"kh_id", clientId},
                                                      {"zkhname", name},
                                                      {"jzlx", QStringLiteral("月交租")},
                                                      {"istrue", true},
                                                      {"tq_ts", 5},
                                                      {"kdrq", start},
                                                      {"zjyxq_zx", QDate(2024, 5, 5)},
                                                      {"startdate", start}});
        };
        // Tenancy ids do not come from the baseinfo counter. The first tenancies are 1 to rooms,
        // and duplicates are rooms+i+1, so the ranges never overlap: with 5,000 rooms, room 0's
        // duplicate is 5001.
        tenancy(i + 1);
        if (i < size.duplicateTenancies) {
            tenancy(size.rooms + i + 1);
            // Records the first tenancy's id, i+1, and not the id of the second tenancy.
            duplicates.push_back(i + 1);
        }
    }
    // Bill b goes to room b % rooms in the month b / rooms after the start. With 5,000 rooms and
    // 110,000 bills that is 22 months of one bill per room, with ls rising by 1 and df by 2 each
    // month.
    for (int b = 0; b < size.bills; ++b) {
        const int room = b % size.rooms;
        const QDate month = start.addMonths(b / size.rooms);
        db.insert(QStringLiteral("cb"), {{"id", b + 1},
                                         {"fw_id", room * 2 + 1},
                                         {"fw_code", roomCode(room)},
                                         {"lxr", QStringLiteral("租户%1").arg(room)},
                                         {"thismonth", month.toString(QStringLiteral("yyyyMM"))},
                                         {"isover", true},
                                         {"istrue", true},
                                         {"fwzj", 1500.0},
                                         {"zj", 1612.5},
                                         {"ls", 100.0 + b / size.rooms},
                                         {"df", 300.0 + b / size.rooms * 2},
                                         {"cbdatetime", month}});
    }
    // Each income takes the next baseinfo id after all rooms and clients and cycles through the
    // room codes. Its date moves one day per 40 incomes, so 102,400 incomes span 2,560 days; dj_h
    // is a seven-digit zero-padded serial, and n = 0 gives Srd0000001.
    for (int n = 0; n < size.otherIncomes; ++n)
        db.insert(QStringLiteral("baseinfo"),
                  {{"id", id++},
                   {"flag", 8},
                   {"code", roomCode(n % size.rooms)},
                   {"main_tree", 1},
                   {"expand2", QStringLiteral("停车费")},
                   {"expand12", 50.0 + n % 5},
                   {"dj_h", QStringLiteral("Srd%1").arg(n + 1, 7, 10, QLatin1Char('0'))},
                   {"expand9", start.addDays(n / 40)}});
    tx.commit();
    return duplicates;
}

// Sets istrue back to 1 on each given tenancy in one transaction, so the housekeeping benchmark
// finds the same rows to repair in every round. An empty list commits an empty transaction.
void markDuplicates(Database& db, const std::vector<qint64>& ids) {
    Transaction tx(db);
    for (qint64 id : ids)
        db.exec(QStringLiteral("update client_into set istrue=1 where id=?"), {id});
    tx.commit();
}
