// The store on a large database: reading every bill into rows against a C API
// loop over the same select, the first screen of a grid over all bills, the
// open with and without the integrity check, and the login housekeeping
// against the same repairs run by the sqlite3 shell. Run through
// scripts/bench.sh.
#include "capi_ceiling.h"
#include "housekeeping.h"
#include "large_db.h"
#include "query_model.h"
#include "schema.h"
#include "settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// Every bill. The grid adds an order by id, and the other benchmarks read it as is.
const QString kAllBills = QStringLiteral("select * from cb");

// Members are destroyed in reverse order, so the connection closes before the temporary folder is
// removed.
struct Data {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
    std::vector<qint64> duplicates;
    Settings settings;
};

// Built once on first use: a fresh database in a temporary folder with the schema and the default
// large data. The duplicate tenancy ids are kept for the housekeeping rounds, and nothing survives
// the run.
Data& data() {
    static Data d = [] {
        Data x;
        x.path = x.dir.filePath(QStringLiteral("fw.db"));
        x.db = Database::openSqlite(x.path, {});
        schema::ensure(*x.db);
        x.duplicates = fillLargeDb(*x.db, {});
        return x;
    }();
    return d;
}

// Elapsed milliseconds; callers divide by 1000 because SetIterationTime takes seconds.
double msSince(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The baseline for the select: readRows' milliseconds converted to seconds.
void BM_CApiRead(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state)
        state.SetIterationTime(ceiling::readRows(d.path, kAllBills) / 1000.0);
}

void BM_DatabaseSelect(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const std::vector<Row> rows = d.db->select(kAllBills);
        // Passing the row data to DoNotOptimize keeps the select from being optimised away.
        benchmark::DoNotOptimize(rows.data());
        state.SetIterationTime(msSince(t) / 1000.0);
    }
}

// Loading the query, the first page and the footer's count and sum.
void BM_GridFirstScreen(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QueryModel model;
        loadQuery(*d.db, model, kAllBills + QStringLiteral(" order by id"));
        // Column 0 is counted, and the zj column, looked up by name in the first row, is summed as
        // money.
        const auto totals =
            model.totals({{0, FooterItem::Kind::Count, {}, 0},
                          {static_cast<int>(model.row(0).indexOf(QStringLiteral("zj"))),
                           FooterItem::Kind::MoneySum,
                           {},
                           2}});
        benchmark::DoNotOptimize(totals);
        state.SetIterationTime(msSince(t) / 1000.0);
    }
}

// Each iteration opens the same file once, with quickCheck on or off. The timer is read before the
// connection closes, so the close stays out of the timing.
void openOnce(benchmark::State& state, bool check) {
    Data& d = data();
    Database::Options o;
    o.quickCheck = check;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto db = Database::openSqlite(d.path, o);
        state.SetIterationTime(msSince(t) / 1000.0);
    }
}

// The two opens differ only in quickCheck, and the report divides one by the other.
void BM_OpenWithCheck(benchmark::State& state) {
    openOnce(state, true);
}

void BM_OpenWithoutCheck(benchmark::State& state) {
    openOnce(state, false);
}

void BM_Housekeeping(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        // The reset runs before the timer starts, so each round repairs the same 500 duplicates
        // and only runLoginHousekeeping is timed.
        markDuplicates(*d.db, d.duplicates);
        QElapsedTimer t;
        t.start();
        // A fixed date keeps the work the same in every round.
        runLoginHousekeeping(*d.db, d.settings, QDate(2024, 5, 10));
        state.SetIterationTime(msSince(t) / 1000.0);
    }
}

// The housekeeping's statements with their values written out, one
// transaction, no savepoints: what the engine needs for the same work.
QStringList housekeepingStatements(const std::vector<qint64>& duplicates) {
    // Includes the group-by select that finds room codes with more than one current tenancy, so
    // the shell does that read as well.
    QStringList s = {
        "update baseinfo set bm_id=9999 where flag=4 and bm_id is null",
        "delete from baseinfo where flag=4 and coalesce(code,'')=''",
        "delete from baseinfo where flag=2 and coalesce(name,'')=''",
        "update baseinfo set yskye=0 where flag=4 and expand10=0 and yskye<>0",
        "update baseinfo set zjyxq='2000-01-01' where flag=4 and expand10=1 and zjyxq is null",
        "update client_into set zjyxq_zx=zjyxq where zjyxq_zx is null",
        "update tf set tfdate='2000-01-01' where tfdate is null",
        "select max(id) as keep, fw_code from client_into where coalesce(fw_code,'')<>'' and "
        "istrue=1 group by fw_code having count(*) > 1",
    };
    // One update per recorded id. id + 5000 is that room's second tenancy when there are 5,000
    // rooms, because fillLargeDb numbers it rooms + i + 1; id 1 gives 5001, and every lower id
    // with the same room code is made not current.
    for (qint64 id : duplicates)
        s << QStringLiteral("update client_into set istrue=0 where id<%1 and fw_code=(select "
                            "fw_code from client_into where id=%1)")
                 .arg(id + 5000);
    s << "update client_into set tq_ts=5 where istrue=1 and tq_ts is null"
      << "update baseinfo set zjyxq_sd=zjyxq where flag=4 and expand10=1 and zjyxq_sd is null"
      << "update baseinfo set tq_ts=5 where flag=4 and expand10=1 and tq_ts is null"
      << "update baseinfo set zjyxq_ys=date(zjyxq,'-'||tq_ts||' day') where flag=4 and "
         "expand10=1"
      << "update client_into set kdrq=startdate where kdrq is null";
    return s;
}

void BM_HousekeepingShell(benchmark::State& state) {
    Data& d = data();
    const QStringList statements = housekeepingStatements(d.duplicates);
    for (auto _ : state) {
        // The same untimed reset as BM_Housekeeping, so both repair the same rows.
        markDuplicates(*d.db, d.duplicates);
        const double ms = ceiling::shellRun(d.path, statements);
        // A negative time means no sqlite3 shell was found; the benchmark is marked skipped and
        // the loop ends.
        if (ms < 0) {
            state.SkipWithError("no sqlite3 shell");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

// Three iterations in each of three repetitions. Each repetition reports the mean of its three
// manual times, which gives the reporter three samples per benchmark.
#define STORE_BENCH(fn)                                                                            \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Repetitions(3)
STORE_BENCH(BM_CApiRead);
STORE_BENCH(BM_DatabaseSelect);
STORE_BENCH(BM_GridFirstScreen);
STORE_BENCH(BM_OpenWithCheck);
STORE_BENCH(BM_OpenWithoutCheck);
STORE_BENCH(BM_HousekeepingShell);
STORE_BENCH(BM_Housekeeping);

// Unlike the RatioReporter in ratio_reporter.h, each line here names its own baseline and can
// carry both a ratio aim and a millisecond aim.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times_[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
    }
    void printRatios() const {
        std::printf("\nLarge database: 5,000 rooms, 110,000 bills, 102,400 other incomes"
                    " (medians of the rounds, range):\n");
        line("read 110,000 bills into rows", "BM_DatabaseSelect", "BM_CApiRead", 2);
        // No baseline: an empty name finds no times, so only the 50 ms aim is judged.
        line("grid over 110,000 bills: first screen + footer", "BM_GridFirstScreen", {}, 0, 50);
        // Aim 0, so the ratio is shown without a verdict.
        line("open with quick_check (first of the day)", "BM_OpenWithCheck", "BM_OpenWithoutCheck",
             0);
        line("login housekeeping (500 duplicate tenancies)", "BM_Housekeeping",
             "BM_HousekeepingShell", 2);
    }

private:
    // Sorts a copy and takes the upper middle for an even count; empty gives 0.
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    // Lines whose benchmark did not run, for instance one filtered out on the command line, print
    // nothing.
    void line(const char* what, const std::string& run, const std::string& base, double aim,
              double aimMs = 0) const {
        const auto r = times_.find(run);
        if (r == times_.end())
            return;
        const auto [lo, hi] = std::minmax_element(r->second.begin(), r->second.end());
        const double m = median(r->second);
        std::printf("  %-48s %8.1f ms (%.1f-%.1f)", what, m, *lo, *hi);
        // The ratio aim is judged only when the baseline ran: a 30 ms median against a 12 ms
        // baseline is ratio 2.50 and misses an aim of 2.
        if (const auto b = times_.find(base); b != times_.end()) {
            const double bm = median(b->second);
            std::printf("  baseline %.1f ms, ratio %.2f", bm, bm > 0 ? m / bm : 0);
            if (aim > 0)
                std::printf("  aim <= %.1f %s", aim, m / bm <= aim ? "ok" : "MISSED");
        }
        // The millisecond aim is judged on the median alone, whether or not a baseline ran.
        if (aimMs > 0)
            std::printf("  aim <= %.0f ms %s", aimMs, m <= aimMs ? "ok" : "MISSED");
        std::printf("\n");
    }

    std::map<std::string, std::vector<double>> times_;
};

} // namespace

// The database is built by the first benchmark's call to data(), before its timing loop begins.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
