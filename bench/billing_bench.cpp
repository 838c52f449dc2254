// Bills for every rented room in one transaction, and the bare insert of as
// many bill rows of the same width through Database, each against the same
// rows inserted through SQLite's C API with one prepared statement (the
// ceiling). Run through scripts/bench.sh.
#include "bill_engine.h"
#include "capi_ceiling.h"
#include "rented_rooms.h"
#include "row_batch.h"
#include "schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using billing::BillRow;
using billing::Tclass_ctr_CB;

namespace {

// Every round writes one bill per room, so each insert benchmark writes exactly 10000 rows a
// round.
constexpr int kRooms = 10000;
const QString kPaidMonth = QStringLiteral("202404");
// Bills are made for kMonth, and removeNewBills deletes by it. The rooms' existing bills, made for
// kPaidMonth, are left alone.
const QString kMonth = QStringLiteral("202405");

// dir is declared before db, so db is destroyed first, while its file still exists.
struct Data {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::vector<RentedRoom> rooms;
    Settings settings;
    // The id after the largest bill id present once the rooms are added. Every round starts its
    // ids here, which works only because removeNewBills deletes the round's bills before the next
    // round.
    qint64 firstBillId = 0;
};

void fill(Data& x) {
    schema::ensure(*x.db);
    x.rooms = addRentedRooms(*x.db, kRooms, kPaidMonth);
    // On an empty cb, max(id)+1 is SQL null and toLongLong gives 0.
    x.firstBillId = x.db->scalar(QStringLiteral("select max(id)+1 from cb")).toLongLong();
    x.settings.cs.md3 = true;
    x.settings.cs.md1 = 100;
    x.settings.cs.md2 = 10;
}

// The SQLite data is built once, on the first call, by a function-local static. Setup is never
// timed, and every benchmark sees the same rooms.
Data& data() {
    static Data d = [] {
        Data x;
        x.db = Database::openSqlite(x.dir.filePath(QStringLiteral("fw.db")), {});
        fill(x);
        return x;
    }();
    return d;
}

// The same rooms on the PostgreSQL server that LUANQISHE_BENCH_PG names (a
// schema of the benchmark's own); null without one.
Data* serverData() {
    // Built once. A null result is kept too, so the environment variable is read only on the first
    // call.
    static const std::unique_ptr<Data> d = []() -> std::unique_ptr<Data> {
        const QString conninfo = qEnvironmentVariable("LUANQISHE_BENCH_PG");
        if (conninfo.isEmpty())
            return nullptr;
        auto x = std::make_unique<Data>();
        x->db = Database::openPostgres(conninfo, {});
        // Dropping and recreating the schema on every start discards the rows of an earlier
        // process. The search_path makes the unqualified table names used by fill and the engine
        // land in it.
        x->db->exec(QStringLiteral("drop schema if exists billing_bench cascade"));
        x->db->exec(QStringLiteral("create schema billing_bench"));
        x->db->exec(QStringLiteral("set search_path to billing_bench"));
        fill(*x);
        return x;
    }();
    return d.get();
}

// What the caller sets before the engine runs, and the readings typed.
BillRow newBill(const RentedRoom& room, qint64 id) {
    // Only these seven columns are set by the caller. Every other bill column comes from
    // PrefillReading and ComputeBill.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("fw_id"), room.roomId},
            {QStringLiteral("thismonth"), kMonth},
            {QStringLiteral("cb_year"), kMonth.left(4)},
            {QStringLiteral("cb_month"), kMonth.mid(4)},
            {QStringLiteral("iscb"), true},
            {QStringLiteral("istrue"), true}};
}

// Each typed reading lies a fixed step above the room's recorded one: 6, 3, 140 and 9.
void typeReadings(BillRow& bill, const RentedRoom& room) {
    bill.insert(QStringLiteral("ls"), room.readings[0] + 6);
    bill.insert(QStringLiteral("rs"), room.readings[1] + 3);
    bill.insert(QStringLiteral("df"), room.readings[2] + 140);
    bill.insert(QStringLiteral("mq"), room.readings[3] + 9);
}

void removeNewBills(Database& db) {
    // Deletes only bills for kMonth, so the bills made by addRentedRooms stay.
    db.exec(QStringLiteral("delete from cb where thismonth=?"), {kMonth});
    // The server cleans up deleted rows in the background, which would land
    // in the next timed round; it is done here, outside the timing.
    if (db.kind() == Database::Kind::Postgres)
        db.exec(QStringLiteral("vacuum analyze cb"));
}

// Makes one complete bill for the first room with its own engine. Its map is the prototype the two
// insert benchmarks copy, so their rows have a real bill's columns and values. printRatios also
// calls it, outside any timing, to count those columns.
BillRow billOfFirstRoom() {
    Data& d = data();
    Tclass_ctr_CB engine(*d.db, d.settings);
    const RentedRoom& r = d.rooms.front();
    BillRow bill = newBill(r, d.firstBillId);
    engine.PrefillReading(bill, kMonth, r.roomId, r.clientName, r.cycle, r.payday);
    typeReadings(bill, r);
    engine.ComputeBill(bill, r.roomId, kMonth);
    return bill;
}

void BM_CApiCeiling(benchmark::State& state) {
    Data& d = data();
    const QVariantMap proto = billOfFirstRoom().toMap();
    for (auto _ : state) {
        // insertRows times itself, and the benchmark uses manual time. Opening the second
        // connection and removeNewBills therefore stay out of the measure.
        const double ms = ceiling::insertRows(d.db->path(), QStringLiteral("cb"), proto,
                                              QStringLiteral("id"), d.firstBillId, kRooms);
        state.SetIterationTime(ms / 1000.0);
        removeNewBills(*d.db);
    }
}

void BM_BareInsert(benchmark::State& state) {
    Data& d = data();
    const QVariantMap proto = billOfFirstRoom().toMap();
    for (auto _ : state) {
        // The commit comes before PauseTiming, so committing is part of the timed round.
        Transaction tx(*d.db);
        qint64 id = d.firstBillId;
        // One row changed in place, as the ceiling changes its one set of values.
        QVariantMap row = proto;
        for (const RentedRoom& r : d.rooms) {
            row.insert(QStringLiteral("id"), id++);
            row.insert(QStringLiteral("fw_id"), r.roomId);
            d.db->insert(QStringLiteral("cb"), row);
        }
        tx.commit();
        state.PauseTiming();
        removeNewBills(*d.db);
        state.ResumeTiming();
    }
}

void billRun(benchmark::State& state, Data& d) {
    // Counted across all rounds. A single failure marks the whole benchmark as errored, and
    // RatioReporter then drops its runs.
    int failed = 0;
    for (auto _ : state) {
        Transaction tx(*d.db);
        Tclass_ctr_CB engine(*d.db, d.settings);
        // Gathering the ids and reading ahead happen inside the timed round, as in a real bill
        // run.
        std::vector<qint64> roomIds;
        for (const RentedRoom& r : d.rooms)
            roomIds.push_back(r.roomId);
        engine.readAhead(roomIds);
        // Written as a many-room settlement writes them: many to a statement.
        RowBatch bills(*d.db);
        qint64 id = d.firstBillId;
        for (const RentedRoom& r : d.rooms) {
            BillRow bill = newBill(r, id++);
            engine.PrefillReading(bill, kMonth, r.roomId, r.clientName, r.cycle, r.payday);
            typeReadings(bill, r);
            // A bill whose compute fails is counted and not written, so that round inserts fewer
            // than kRooms rows.
            if (!engine.ComputeBill(bill, r.roomId, kMonth).ok) {
                ++failed;
                continue;
            }
            bill.appendValuesTo(bills.startRow(QStringLiteral("cb"), bill.columns()));
        }
        // flush comes before commit so rows the batch still holds are written inside the
        // transaction.
        bills.flush();
        tx.commit();
        state.PauseTiming();
        removeNewBills(*d.db);
        state.ResumeTiming();
    }
    if (failed != 0)
        state.SkipWithError("a reading check failed");
}

void BM_PrefillComputeInsert(benchmark::State& state) {
    billRun(state, data());
}

void BM_BillRunOnServer(benchmark::State& state) {
    // Without a server this benchmark only reports an error, and printRatios then prints no server
    // line.
    if (Data* d = serverData())
        billRun(state, *d);
    else
        state.SkipWithError("no server: LUANQISHE_BENCH_PG");
}

// Only this benchmark uses manual time, taken from insertRows; the others use wall-clock time.
// Each runs 5 iterations in each of 5 repetitions.
BENCHMARK(BM_CApiCeiling)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5);
BENCHMARK(BM_BareInsert)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(5);
BENCHMARK(BM_PrefillComputeInsert)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(5);
// Fewer rounds on the server: 3 iterations in each of 3 repetitions.
BENCHMARK(BM_BillRunOnServer)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(3);

// The console report, then each run against the ceiling: medians of the
// repetitions with their range.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    // Keeps each repetition's per-iteration time, in the benchmark's unit (milliseconds here),
    // under the benchmark's function name. Aggregate runs and errored runs are skipped, so each
    // list has one entry per repetition.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times_[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
    }
    // Prints nothing without a ceiling time. Without the SQLite bill run it stops after the bare
    // insert line, so the server line, which is measured against that run, is also skipped.
    void printRatios() const {
        const auto base = times_.find("BM_CApiCeiling");
        if (base == times_.end())
            return;
        const double ceilingMs = median(base->second);
        std::printf("\n%d rooms, bills of %lld columns (medians of %zu rounds, range):\n", kRooms,
                    static_cast<long long>(billOfFirstRoom().size()), base->second.size());
        line("C API, prepared once, one transaction", base->second, ceilingMs, 0);
        if (const auto r = times_.find("BM_BareInsert"); r != times_.end())
            line("Database::insert (bare insert)", r->second, ceilingMs, 1.5);
        const auto run = times_.find("BM_PrefillComputeInsert");
        if (run == times_.end())
            return;
        line("bill run (read ahead + prefill + compute + insert)", run->second, ceilingMs, 4);
        if (const auto r = times_.find("BM_BillRunOnServer"); r != times_.end()) {
            std::printf(
                "the bill run on PostgreSQL (Unix socket) against the same run on SQLite:\n");
            line("bill run on PostgreSQL", r->second, median(run->second), 3);
        }
    }

private:
    // Takes its argument by value, so sorting does not reorder the caller's list. With an even
    // count it picks the upper middle: of 5 values the third, of 4 values the third smallest. An
    // empty list gives 0.
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    // Prints the median, the range and median/ceilingMs. An aim above 0 adds an ok/MISSED check: a
    // median of 120 ms against a ceiling of 40 ms gives ratio 3.00, which is "ok" for aim 4. A
    // ceiling of 0 prints ratio 0.
    static void line(const char* what, const std::vector<double>& v, double ceilingMs, double aim) {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        const double m = median(v);
        std::printf("  %-52s %7.0f ms (%.0f-%.0f)  ratio %5.2f", what, m, *lo, *hi,
                    ceilingMs > 0 ? m / ceilingMs : 0);
        if (aim > 0)
            std::printf("  aim <= %.1f %s", aim, m / ceilingMs <= aim ? "ok" : "MISSED");
        std::printf("\n");
    }

    // std::map keeps the lists keyed by function name, so lookups by name need no order of runs.
    std::map<std::string, std::vector<double>> times_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Initialize removes the benchmark flags from argc/argv before the benchmarks run.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Runs after every benchmark has reported, so all the times it divides are in.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
