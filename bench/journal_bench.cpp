// The financial journal of one year on a large database (5,000 rooms): the
// build into dzday, the window's first screen with its footer, and reading
// every line into rows (what the command line does), each against a C API
// scan measured in the same round. Run: build/bench/journal_bench [rounds];
// JOURNAL_BENCH_DB=FILE keeps the generated database for the next run.
#include "capi_ceiling.h"
#include "footer_totals.h"
#include "journal.h"
#include "large_db.h"
#include "query_model.h"
#include "rounds.h"
#include "row.h"
#include "schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

const journal::Request kYear{QDate(2015, 1, 1), QDate(2015, 12, 31), journal::View::Collection, {}};

// What the journal reads: the year's check-ins, collected bills and other incomes.
const char* const kSourceScans[] = {
    "select * from client_into where kdrq>='2015-01-01' and kdrq<'2016-01-01'",
    "select * from cb where isover=1 and cldate>='2015-01-01' and cldate<'2016-01-01'",
    "select * from baseinfo where flag=8 and expand9>='2015-01-01' and expand9<'2016-01-01'",
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString kept = qEnvironmentVariable("JOURNAL_BENCH_DB");
    const QString path = kept.isEmpty() ? dir.filePath(QStringLiteral("fw.db")) : kept;
    const bool fill = !QFileInfo::exists(path);
    auto db = Database::openSqlite(path, {});
    if (fill) {
        schema::ensure(*db);
        fillLargeDb(*db, {});
    }
    // The first build dates the bills without a collection date, once for good.
    journal::build(*db, kYear);

    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    Rounds r;
    int lines = 0, sourceRows = 0;
    const journal::Query q = journal::readBack(*db, kYear.filter);
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        journal::build(*db, kYear);
        r.add("build", msSince(t));

        t.restart();
        QueryModel model;
        loadQuery(*db, model, q.sql, q.values);
        const auto totals =
            model.totals({{0, FooterItem::Kind::Count, {}, 0},
                          {static_cast<int>(model.row(0).indexOf(QStringLiteral("ssje"))),
                           FooterItem::Kind::MoneySum,
                           {},
                           2}});
        r.add("first screen + footer", msSince(t));
        (void)totals;

        t.restart();
        lines = static_cast<int>(db->select(q.sql, q.values).size());
        r.add("read every line into rows", msSince(t));
        r.add("C API: the lines", ceiling::readRows(path, q.sql));

        r.add("C API: the source rows", scanAll(path, kSourceScans, sourceRows));
    }
    std::printf("Journal of one year, 5,000 rooms (%d lines from %d source rows), medians of %d "
                "rounds (range):\n",
                lines, sourceRows, rounds);
    r.print("build", "C API: the source rows", 500);
    r.print("first screen + footer", nullptr, 100);
    r.print("read every line into rows", "C API: the lines", 0);
    return 0;
}
