/*
 * Appends rented rooms to a database that may already hold data, all in one transaction. For each
 * room it writes a room row and a client row in baseinfo, one tenancy in client_into and one paid
 * bill in cb. New ids start after the highest id already in each table and are then counted up
 * locally. The caller gets back each room's id, client name, cycle, payday and bill readings, the
 * same values just written.
 */
#include "rented_rooms.h"

#include <QDate>

namespace {

// One past the highest id, or 1 for an empty table.
qint64 nextId(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("select coalesce(max(id),0)+1 from %1").arg(table))
        .toLongLong();
}

// Room i's code is built from i / 100 and i % 100, so i = 1234 gives B12#34. A second call starts
// again at i = 0 and reuses the same codes. expand5 cycles over seven values from 1500 to 2100,
// and every third room (i % 3 == 0) gets yskye 12.5.
QVariantMap room(qint64 id, int i) {
    return {{"id", id},
            {"flag", 4},
            {"code", QStringLiteral("B%1#%2").arg(i / 100).arg(i % 100)},
            {"bm_id", id},
            {"expand10", true},
            {"expand5", 1500.0 + i % 7 * 100},
            {"expand13", 30.0},
            {"expand14", 15.5},
            {"field1", 8.0},
            {"z1", 25.0},
            {"z2", 3.5},
            {"z3", 0.68},
            {"z4", 2.9},
            {"rssh", 0.1},
            {"zd2", 2},
            {"zjyxq", QDate(2024, 5, 5)},
            {"yskye", i % 3 == 0 ? 12.5 : 0.0}};
}

} // namespace

std::vector<RentedRoom> addRentedRooms(Database& db, int count, const QString& paidMonth) {
    // Static, so it is built once and shared by every call; room i takes cycles[i % 3].
    static const QString cycles[] = {QStringLiteral("月交租"), QStringLiteral("季度交租"),
                                     QStringLiteral("半年交租")};
    std::vector<RentedRoom> rooms;
    rooms.reserve(static_cast<size_t>(count));
    Transaction tx(db);
    // Rooms and clients share the baseinfo counter, so each room and its client take consecutive
    // ids.
    qint64 baseId = nextId(db, QStringLiteral("baseinfo"));
    qint64 tenancyId = nextId(db, QStringLiteral("client_into"));
    qint64 billId = nextId(db, QStringLiteral("cb"));
    for (int i = 0; i < count; ++i) {
        const qint64 roomId = baseId++;
        const qint64 clientId = baseId++;
        const QString name = QStringLiteral("租户%1").arg(i);
        const QString cycle = cycles[i % 3];
        db.insert(QStringLiteral("baseinfo"), room(roomId, i));
        db.insert(QStringLiteral("baseinfo"),
                  {{"id", clientId}, {"flag", 2}, {"name", name}, {"expand4", "13900000000"}});
        // The contract number hth is the tenancy id as text. jfdate 5 is the payday that the
        // returned RentedRoom repeats as the string "5".
        db.insert(QStringLiteral("client_into"), {{"id", tenancyId},
                                                  {"fw_id", roomId},
                                                  {"kh_id", clientId},
                                                  {"zkhname", name},
                                                  {"hth", QString::number(tenancyId)},
                                                  {"jzlx", cycle},
                                                  {"jfdate", 5},
                                                  {"jznum", 1},
                                                  {"startdate", QDate(2024, 1, 5)},
                                                  {"enddate", QDate(2025, 1, 4)},
                                                  {"cs_cb_date", QDate(2024, 1, 5)}});
        ++tenancyId;
        // Readings start at 100 + i % 50 and repeat every 50 rooms. ls, rs, df and mq are base to
        // base + 3, in the header's order of cold, hot, electricity and gas; room 53 reads 103,
        // 104, 105 and 106.
        const double base = 100.0 + i % 50;
        db.insert(QStringLiteral("cb"), {{"id", billId++},
                                         {"fw_id", roomId},
                                         {"lxr", name},
                                         {"thismonth", paidMonth},
                                         {"isover", true},
                                         {"istrue", true},
                                         {"ls", base},
                                         {"rs", base + 1},
                                         {"df", base + 2},
                                         {"mq", base + 3},
                                         {"cbdatetime", QDate(2024, 4, 5)}});
        rooms.push_back(
            {roomId, name, cycle, QStringLiteral("5"), {base, base + 1, base + 2, base + 3}});
    }
    tx.commit();
    return rooms;
}
