// The financial journal of one year on a large database (5,000 rooms): the
// build into dzday and the read-back of every line, against a C API scan of
// the source rows of the same year. Run through scripts/bench.sh.
#include "capi_ceiling.h"
#include "journal.h"
#include "large_db.h"
#include "row.h"
#include "schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const journal::Request kYear{QDate(2015, 1, 1), QDate(2015, 12, 31), journal::View::Collection, {}};

// What the journal reads: the year's check-ins, collected bills and other incomes.
const char* const kSourceScans[] = {
    "select * from client_into where kdrq>='2015-01-01' and kdrq<'2016-01-01'",
    "select * from cb where isover=1 and cldate>='2015-01-01' and cldate<'2016-01-01'",
    "select * from baseinfo where flag=8 and expand9>='2015-01-01' and expand9<'2016-01-01'",
};

double msSince(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct Stats {
    double median, lo, hi;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fw.db"));
    auto db = Database::openSqlite(path, {});
    schema::ensure(*db);
    fillLargeDb(*db, {});
    // The first build dates the bills without a collection date, once for good.
    journal::build(*db, kYear);

    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    std::vector<double> journalMs, scanMs;
    int lines = 0, sourceRows = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        journal::build(*db, kYear);
        const journal::Query q = journal::readBack(*db, kYear.filter);
        lines = static_cast<int>(db->select(q.sql, q.values).size());
        journalMs.push_back(msSince(t));

        double ms = 0;
        sourceRows = 0;
        for (const char* sql : kSourceScans) {
            int rows = 0;
            ms += ceiling::readRows(path, QString::fromUtf8(sql), &rows);
            sourceRows += rows;
        }
        scanMs.push_back(ms);
    }
    const Stats j = stats(journalMs);
    const Stats s = stats(scanMs);
    std::printf("Journal of one year, 5,000 rooms (%d lines from %d source rows), %d rounds:\n",
                lines, sourceRows, rounds);
    std::printf("  build + read back          %8.1f ms (%.1f-%.1f)  aim <= 500 ms %s\n", j.median,
                j.lo, j.hi, j.median <= 500 ? "ok" : "MISSED");
    std::printf("  C API scan of the sources  %8.1f ms (%.1f-%.1f)  ratio %.2f\n", s.median, s.lo,
                s.hi, s.median > 0 ? j.median / s.median : 0);
    return 0;
}
