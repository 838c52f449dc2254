// The receivable and received table over a demo database of 5,000 rooms and
// two years of history (made once per run through demo_core, or kept with
// RECEIVABLE_BENCH_DIR=FOLDER): the analysis into start_month_yw and the
// listing with its counters, against a C API scan of the tables the analysis
// reads, measured in the same run. Run through scripts/bench.sh.
#include "capi_ceiling.h"
#include "database.h"
#include "demo_data.h"
#include "ratio_reporter.h"
#include "receivable.h"
#include "row.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The demo's size, used both to build it and in the report title.
constexpr int kRooms = 5000;
constexpr int kMonths = 24;
const QDate kLastMonth(2026, 6, 1);
// A fixed "today" inside the last demo month, so the analysis and listing do not depend on the
// clock.
const QDate kToday(2026, 6, 20);

// What the analysis reads: the rooms, the tenancies, the collected bills,
// the check-outs and the reservations.
const char* const kSourceScans[] = {
    "select * from baseinfo where flag=4",  "select * from client_into",
    "select * from cb where isover=1",      "select * from tf",
    "select * from baseinfo where flag=29",
};

// The connection is declared after the folder and is destroyed first, so it closes before the
// temporary folder is removed at exit.
struct Data {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
};

// Built on the first call only, as a static local, so every benchmark and main share one database.
// A kept folder that already holds fw.db is reused as it is, without a rebuild.
Data& data() {
    static Data d = [] {
        Data out;
        const QString kept = qEnvironmentVariable("RECEIVABLE_BENCH_DIR");
        // With no folder kept, the demo goes into the temporary folder and is rebuilt on every
        // run.
        const QString folder = kept.isEmpty() ? out.dir.filePath("demo") : kept;
        out.path = QDir(folder).filePath("fw.db");
        if (!QFileInfo::exists(out.path)) {
            std::fprintf(stderr, "building the demo database (%d rooms, %d months)…\n", kRooms,
                         kMonths);
            demo::Options o;
            o.rooms = kRooms;
            o.months = kMonths;
            o.lastMonth = kLastMonth;
            const demo::Summary s = demo::buildFolder(folder, o);
            // A failed build ends the process, since no benchmark can run without the database.
            if (!s.outcome.ok) {
                std::fprintf(stderr, "%s\n", qPrintable(s.outcome.message));
                std::exit(1);
            }
        }
        Database::Options options;
        // Opened with create turned off, as the file was either just built or kept.
        options.create = false;
        out.db = Database::openSqlite(out.path, options);
        return out;
    }();
    return d;
}

// The baseline sums the milliseconds that ceiling::readRows returns for each source select and
// passes them to SetIterationTime in seconds.
void BM_CApiScan(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        double ms = 0;
        for (const char* sql : kSourceScans)
            ms += ceiling::readRows(d.path, QString::fromUtf8(sql));
        state.SetIterationTime(ms / 1000.0);
    }
}

// Times receivable::analyse alone. On failure the run is marked as an error, and the iteration
// time is still set.
void BM_Analyse(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!receivable::analyse(*d.db, kToday).ok)
            state.SkipWithError("analysis failed");
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}

void BM_ListAndCount(benchmark::State& state) {
    Data& d = data();
    // One untimed analysis first, so the listing and counters read its results.
    receivable::analyse(*d.db, kToday);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const journal::Query q = receivable::rows(*d.db, receivable::Filter::All, kToday, 60);
        // DoNotOptimize keeps the row count and the idle counter from being optimised away.
        benchmark::DoNotOptimize(d.db->select(q.sql, q.values).size());
        benchmark::DoNotOptimize(receivable::counters(*d.db, kToday, 60).idle);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}

// Manual time with one iteration per repetition: each of the five repetitions is one timed round,
// which RatioReporter collects as one sample.
BENCHMARK(BM_CApiScan)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(BM_Analyse)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(BM_ListAndCount)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds or opens the database before any benchmark starts, so its cost stays out of every
    // timing.
    data();
    // The bill count, read once after the build, only goes into the report title.
    const auto rows = data().db->scalar(QStringLiteral("select count(*) from cb")).toInt();
    // Both aims are 0, so no ok or MISSED verdict is printed; the 2 s target appears only in the
    // label.
    RatioReporter reporter({"BM_CApiScan", "C API: scan rooms, tenancies, bills, check-outs"},
                           {{"BM_Analyse", "receivable::analyse (aim <= 2 s)", 0},
                            {"BM_ListAndCount", "the table listed with its counters", 0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(std::to_string(kRooms) + " rooms, " + std::to_string(kMonths) +
                         " months, " + std::to_string(rows) + " bills: receivable table");
    benchmark::Shutdown();
    return 0;
}
