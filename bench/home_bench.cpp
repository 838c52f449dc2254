// The home page on a demo database of 5,000 rooms: the four counters (alone,
// and with the repairs that choosing the workflow page runs first) and the
// rent reminder (the work table rebuilt and both lists' first screens), each
// against a C API read of the rows the work looks at, measured in the same
// round. Run: build/bench/home_bench [rounds]; HOME_BENCH_DATA=DIR keeps the
// demo folder (made by demo_core on the first run) for the next.
#include "capi_ceiling.h"
#include "demo_data.h"
#include "home_lists.h"
#include "housekeeping.h"
#include "query_model.h"
#include "rounds.h"
#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The rows the counters and the reminder look at: every room, the current
// tenancies and the valid bills.
const char* const kSourceScans[] = {
    "select * from baseinfo where flag=4",
    "select * from client_into where istrue=1",
    "select fw_code,lxr,thismonth,rs,ls,df,mq,uprs,upls,upydl,upmqyl from cb where istrue=1",
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString kept = qEnvironmentVariable("HOME_BENCH_DATA");
    const QString folder = kept.isEmpty() ? dir.filePath(QStringLiteral("demo")) : kept;
    const QString path = QDir(folder).filePath(QStringLiteral("fw.db"));
    if (!QFileInfo::exists(path)) {
        std::printf("Making a demo folder of 5,000 rooms and 12 months…\n");
        std::fflush(stdout);
        const demo::Summary made = demo::buildFolder(folder, {5000, 12, 7, {}});
        if (!made.outcome) {
            std::printf("demo: %s\n", qPrintable(made.outcome.message));
            return 1;
        }
    }
    auto db = Database::openSqlite(path, {});
    const QDate today = QDate::currentDate();
    Settings settings;
    // What every login does first: it dates the receivable days the reminder reads.
    runLoginHousekeeping(*db, settings, today);

    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    Rounds r;
    HomeCounters counters;
    int reminderRows = 0, sourceRows = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        counters = computeHomeCounters(*db, settings, today);
        r.add("counters", msSince(t));

        // Choosing the workflow page runs the login housekeeping, which counts.
        t.restart();
        runLoginHousekeeping(*db, settings, today);
        r.add("workflow page (repairs + counters)", msSince(t));

        t.restart();
        reminderRows = home::buildRentReminder(*db, settings, today);
        for (const bool read : {false, true}) {
            const home::Query q = home::rentReminder(read);
            QueryModel model;
            loadQuery(*db, model, q.sql, q.values);
        }
        r.add("rent reminder + both lists", msSince(t));

        r.add("C API: the rows looked at", scanAll(path, kSourceScans, sourceRows));
    }
    std::printf("Home page, %d rooms (%d due, %d arrears; %d source rows), medians of %d rounds "
                "(range):\n",
                db->scalar(QStringLiteral("select count(*) from baseinfo where flag=4")).toInt(),
                reminderRows, counters.arrears, sourceRows, rounds);
    r.print("counters", "C API: the rows looked at", 300);
    r.print("workflow page (repairs + counters)", "C API: the rows looked at", 300);
    r.print("rent reminder + both lists", "C API: the rows looked at", 300);
    return 0;
}
