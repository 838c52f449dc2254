// The monthly cycle of 5,000 rented rooms through the services: every room
// settled (settlement::settleMany) and every bill collected
// (collection::collectMany), in one transaction, against SQLite's C API writing
// the same rows in the same run: the bills inserted with one prepared
// statement, then the bills, rooms and tenancies updated as the collection
// leaves them. Run through scripts/bench.sh.
#include "capi_ceiling.h"
#include "clock.h"
#include "collection.h"
#include "ratio_reporter.h"
#include "rented_rooms.h"
#include "schema.h"
#include "session.h"
#include "settings.h"
#include "settlement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// 5000 rooms are settled and collected in every round of each benchmark.
constexpr int kRooms = 5000;
const QString kPaidMonth = QStringLiteral("202404");
// Bills are settled for kMonth, and undoRun deletes by it. The rooms are added as paid through
// kPaidMonth.
const QString kMonth = QStringLiteral("202405");

// The session and clock are fixed, so every run has the same operator, rights and time (2024-05-08
// 09:00). Bills and receipts made in different rounds therefore match.
struct Data {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::vector<RentedRoom> rooms;
    Settings settings;
    Session session;
    FixedClock clock{QDateTime(QDate(2024, 5, 8), QTime(9, 0))};
    std::vector<ceiling::Batch> sameRows; // what one service run wrote
};

// Passing through a map puts the values in sorted column-name order, not the row's own order. The
// insert statement in sameRows sorts its column list to match.
std::vector<ceiling::Value> valuesOf(const Row& row) {
    QVariantMap map;
    for (int i = 0; i < row.columnCount(); ++i)
        map.insert(row.columnName(i), row.valueAt(i));
    return ceiling::nativeRow(map);
}

// Puts the rooms, tenancies and the log back as they were before a run.
void undoRun(Database& db) {
    db.exec(QStringLiteral("delete from cb where thismonth=?"), {kMonth});
    db.exec(QStringLiteral("delete from baseinfo where flag=4"));
    db.exec(QStringLiteral("insert into baseinfo select * from bench_rooms"));
    db.exec(QStringLiteral("update client_into set jfdate=5"));
    db.exec(QStringLiteral("delete from log1"));
}

// Readings a little above the paid ones.
void settle(Data& d) {
    std::vector<settlement::RoomReading> readings;
    readings.reserve(d.rooms.size());
    for (const RentedRoom& r : d.rooms) {
        settlement::Readings typed;
        typed.current = {r.readings[0] + 6, r.readings[1] + 3, r.readings[2] + 140,
                         r.readings[3] + 9};
        readings.push_back({r.roomId, typed});
    }
    const settlement::ManySettled settled =
        settlement::settleMany(*d.db, d.session, d.clock, d.settings, kMonth, readings);
    if (!settled.outcome)
        qFatal("settlement refused: %s", qPrintable(settled.outcome.message));
}

// The month settled, then every bill paid in full.
void serviceRun(Data& d) {
    Transaction tx(*d.db);
    settle(d);
    std::vector<collection::BillPayment> payments;
    for (const Row& bill :
         d.db->select(QStringLiteral("select id,ysje from cb where thismonth=?"), {kMonth}))
        payments.push_back(
            {bill.integer(0), {bill.money(1), d.clock.today(), QVariant(), QString()}});
    const Outcome paid = collection::collectMany(*d.db, d.session, d.clock, d.settings, payments);
    if (!paid)
        qFatal("collection refused: %s", qPrintable(paid.message));
    // The commit is reached only when both settlement and collection succeed. Otherwise qFatal has
    // already ended the process.
    tx.commit();
}

Data& data() {
    // Built once, on the first call, so the setup is never timed and both benchmarks share the
    // same rooms.
    static Data d = [] {
        Data x;
        x.db = Database::openSqlite(x.dir.filePath(QStringLiteral("fw.db")), {});
        schema::ensure(*x.db);
        x.rooms = addRentedRooms(*x.db, kRooms, kPaidMonth);
        // Current tenancies, as check-in leaves them, and the id counters past the rows.
        x.db->exec(QStringLiteral("update client_into set istrue=1"));
        // Each counter row is deleted before it is inserted, so each of the three table names
        // keeps exactly one row, holding that table's current max(id).
        for (const char* table : {"cb", "baseinfo", "client_into"}) {
            x.db->exec(QStringLiteral("delete from maxvalue where tablename=?"),
                       {QLatin1String(table)});
            x.db->exec(QStringLiteral("insert into maxvalue(tablename,id) select ?,max(id) from %1")
                           .arg(QLatin1String(table)),
                       {QLatin1String(table)});
        }
        // The rooms as set up, before any run. undoRun copies them back after every round.
        x.db->exec(QStringLiteral("create table bench_rooms as select * from baseinfo where "
                                  "flag=4"));
        x.session.operatorName = QStringLiteral("bench");
        x.session.rights.insert(QStringLiteral("expand17"));
        x.settings.cs.md3 = true;
        x.settings.cs.md1 = 100;
        x.settings.cs.md2 = 10;
        return x;
    }();
    return d;
}

// The rows one service run writes, captured once: the bills as the settlement
// inserts them, and the values the collection gives bills, rooms and tenancies.
const std::vector<ceiling::Batch>& sameRows() {
    // Built once. It settles to capture the bills as inserted and undoes that, then makes a full
    // service run to capture the values collection leaves and undoes it again. The data thus ends
    // back in its setup state before either benchmark's first round.
    static const std::vector<ceiling::Batch> batches = [] {
        Data& d = data();
        std::vector<ceiling::Batch> out;
        settle(d);
        const std::vector<Row> bills = d.db->select(
            QStringLiteral("select * from cb where thismonth=? order by id"), {kMonth});
        ceiling::Batch insert;
        QStringList marks;
        // Taken from the first bill, so this relies on the settlement having written at least one
        // bill. Every bill row has the same columns.
        for (int i = 0; i < bills.front().columnCount(); ++i)
            marks << QStringLiteral("?");
        QStringList columns;
        for (int i = 0; i < bills.front().columnCount(); ++i)
            columns << bills.front().columnName(i);
        columns.sort(); // nativeRow gives the values in key order
        insert.sql = QStringLiteral("insert into cb(%1) values(%2)")
                         .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        // Each bill gives every column, id included, in the same sorted order as the column list.
        for (const Row& bill : bills)
            insert.rows.push_back(valuesOf(bill));
        out.push_back(std::move(insert));
        undoRun(*d.db);

        serviceRun(d);
        // Each selected row becomes one list of Values in the select's column order. Each value
        // goes through nativeRow alone, in a one-key map, so the select's order is kept instead of
        // being sorted by name.
        const auto batch = [&](const QString& update, const QString& select) {
            ceiling::Batch b{update, {}};
            for (const Row& row : d.db->select(select, {kMonth})) {
                std::vector<ceiling::Value> values;
                for (int i = 0; i < row.columnCount(); ++i) {
                    QVariantMap one{{QStringLiteral("v"), row.valueAt(i)}};
                    values.push_back(ceiling::nativeRow(one).front());
                }
                b.rows.push_back(std::move(values));
            }
            return b;
        };
        // The select lists the update's set columns in the same order, then id last, matching the
        // final placeholder.
        out.push_back(batch(
            QStringLiteral("update cb set ssje=?,yskye=?,cldate=?,sflx_type=?,memo=?,oprman_sf=?,"
                           "isover=?,dxze=? where id=?"),
            QStringLiteral("select ssje,yskye,cldate,sflx_type,memo,oprman_sf,isover,dxze,id "
                           "from cb where thismonth=? order by id")));
        // Joining through cb gives one room update per bill, in bill id order, with the values
        // collection left on the room.
        out.push_back(batch(
            QStringLiteral("update baseinfo set yskye=?,zjyxq=?,zjyxq_sd=? where flag=4 and id=?"),
            QStringLiteral("select r.yskye,r.zjyxq,r.zjyxq_sd,r.id from baseinfo r join cb b on "
                           "b.fw_id=r.id where b.thismonth=? order by b.id")));
        // Matched by fw_id and limited to tenancies with istrue=1, one update per bill.
        out.push_back(
            batch(QStringLiteral("update client_into set jfdate=? where istrue=1 and fw_id=?"),
                  QStringLiteral("select t.jfdate,t.fw_id from client_into t join cb b on "
                                 "b.fw_id=t.fw_id where b.thismonth=? order by b.id")));
        undoRun(*d.db);
        return out;
    }();
    return batches;
}

// The ceiling's time comes from runBatches alone. undoRun runs outside it, before the next round
// replays the same inserts and updates.
void BM_CApiSameRows(benchmark::State& state) {
    Data& d = data();
    const std::vector<ceiling::Batch>& batches = sameRows();
    for (auto _ : state) {
        state.SetIterationTime(ceiling::runBatches(d.db->path(), batches) / 1000.0);
        undoRun(*d.db);
    }
}

// Calling sameRows first keeps its one-time capture out of the first timed round and leaves the
// data in the same state the ceiling starts from. The timed span includes the transaction and its
// commit.
void BM_SettleAndCollect(benchmark::State& state) {
    Data& d = data();
    sameRows(); // the same state before either measure
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        serviceRun(d);
        // Manual time is in seconds, so nanoseconds are divided by 1e9. The ceiling's milliseconds
        // are divided by 1000 for the same reason.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        undoRun(*d.db);
    }
}

// Both benchmarks use manual time, 3 iterations in each of 3 repetitions, so their rounds are
// measured alike.
BENCHMARK(BM_CApiSameRows)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3);
BENCHMARK(BM_SettleAndCollect)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(
        {"BM_CApiSameRows", "C API: insert the bills, update bills/rooms/tenancies"},
        {{"BM_SettleAndCollect", "services: settleMany + collectMany", 4}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(std::to_string(kRooms) + " rented rooms, one month settled and collected");
    benchmark::Shutdown();
    return 0;
}
