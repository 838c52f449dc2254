/*
 * Runs the three steps of batch meter reading from the command line: list the rooms of a month
 * that have no reading yet, import a filled sheet, and process it. Each step opens a signed-in
 * session and puts the batch reading's title on it. It then calls the batch_reading service and
 * prints rows as JSON lines on stdout, while progress, notes and failed rows go to stderr. List
 * and import print the sheet table; process prints the bills it produced. A return of 2 means no
 * session could be opened.
 */
#include "cli_batch_read.h"

#include "cli_support.h"

#include "batch_reading.h"
#include "database.h"
#include "db_failure.h"
#include "tdm.h"

namespace {

// Reports only every 50th step and the last one, with a carriage return so the count rewrites one
// stderr line; of 120 rows, done 50, 100 and 120 print and done 7 does not. It captures `run` by
// reference, so it must not outlive the call it is passed to.
batch_reading::Progress progressOn(CliRun& run, const QString& what) {
    return [&run, what](int done, int total) {
        if (done == total || done % 50 == 0) {
            run.err << QStringLiteral("\r%1 %2/%3").arg(what).arg(done).arg(total);
            run.err.flush();
        }
    };
}

// Prints whatever the sheet query selects, so each step shows the sheet as the database holds it
// after that step.
void printSheet(CliRun& run, Database& db) {
    const batch_reading::Query q = batch_reading::sheetQuery();
    for (const Row& r : db.select(q.sql, q.values))
        printJsonRow(run.out, r);
}

} // namespace

QString batchReadUsage() {
    return QStringLiteral(
        "  batch-read list --month yyyyMM | import FILE | process\n"
        "          批量抄表：列出该月还没抄表的房间(抄表单)；导入填好的抄表单(.xlsx/.xls/.csv)；\n"
        "          审核并计算费用(一次事务，输出生成的抄表单据，失败的行写到 stderr 和 "
        "cb_error.txt)");
}

int batchReadCommand(CliRun& run) {
    // The step is checked before signing in, so a wrong step never opens a session.
    const QString step = run.args.value(1);
    if (step != QLatin1String("list") && step != QLatin1String("import") &&
        step != QLatin1String("process"))
        return refuse(run, QStringLiteral("请指定 list、import FILE 或 process"));
    std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    dm->session().functionTitle = batch_reading::kTitle;
    Database& db = *dm->db();
    if (step == QLatin1String("list")) {
        const QString month = run.option(QStringLiteral("--month")).trimmed();
        // Only the length is checked here; whether the six characters form a month is left to the
        // service.
        if (month.size() != 6)
            return refuse(run, QStringLiteral("请用 --month yyyyMM 指定抄表月份"));
        try {
            // Only listing reports database errors by throwing; import and process report failure
            // through their outcome.
            batch_reading::list(db, dm->settings(), month, progressOn(run, "查询"));
        } catch (const DbError& e) {
            return refuse(run, dbReadFailure(e).message);
        }
        run.err << '\n' << batch_reading::kListed << '\n';
        printSheet(run, db);
        return 0;
    }
    if (step == QLatin1String("import")) {
        const batch_reading::Imported imported =
            batch_reading::importSheet(db, run.args.value(2), progressOn(run, "导入"));
        if (!imported.outcome)
            return refuse(run, imported.outcome.message);
        run.err << '\n';
        for (const QString& note : imported.notes)
            run.err << note << '\n';
        run.err << imported.outcome.message << QStringLiteral(" %1 行\n").arg(imported.lines);
        printSheet(run, db);
        // Notes mean some lines were not taken, so the exit is 1 even though the import ran.
        return imported.notes.isEmpty() ? 0 : 1;
    }
    const batch_reading::Processed done = batch_reading::process(
        db, dm->session(), dm->clock(), dm->settings(), progressOn(run, "处理"));
    run.err << '\n';
    for (const QString& line : done.lines)
        run.err << line << '\n';
    // Result lines are kept in the data folder before the outcome is checked, so failed rows are
    // saved even when processing fails as a whole.
    batch_reading::keepResults(dm->dataFolder(), done.lines.join(QLatin1Char('\n')));
    if (!done.outcome)
        return refuse(run, done.outcome.message);
    // Each produced bill is read again by id; an id with no row is skipped without a message.
    for (qint64 id : done.ids)
        if (const std::optional<Row> bill = db.selectOne(QStringLiteral("select * from cb where "
                                                                        "id=?"),
                                                         {id}))
            printJsonRow(run.out, *bill);
    run.err << done.outcome.message << '\n';
    // Lines here are failed rows, so a completed run that left some behind exits with 1.
    return done.lines.isEmpty() ? 0 : 1;
}
