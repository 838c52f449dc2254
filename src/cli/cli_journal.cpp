/*
 * Runs journal. It checks the period and view options before signing in, then builds the filter
 * from five text options. With --csv it writes the text that journal::csv returns, which uses the
 * settings' field names. Otherwise it builds the journal for the request and prints each row read
 * back with the same filter as a JSON line.
 */
#include "cli_journal.h"

#include "cli_support.h"

#include "database.h"
#include "journal_csv.h"
#include "row.h"
#include "tdm.h"

#include <QDate>

namespace {

// A missing option reads as empty text and fails to parse like bad text, so --from and --to are
// both required; the message names the option and what was given.
std::optional<QDate> dateOption(CliRun& run, const QString& name) {
    const QString text = run.option(name);
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        run.err << "日期格式不正确,请输入yyyy-MM-dd: " << name << " " << text << "\n";
        return std::nullopt;
    }
    return d;
}

std::optional<journal::View> viewOption(CliRun& run) {
    const QString view = run.option(QStringLiteral("--view"));
    // An absent --view means collection, the charge date; the only other accepted value is due,
    // the rent date.
    if (view.isEmpty() || view == QLatin1String("collection"))
        return journal::View::Collection;
    if (view == QLatin1String("due"))
        return journal::View::Due;
    run.err << "--view 只能是 collection(财务收费日期) 或 due(收租日期): " << view << "\n";
    return std::nullopt;
}

} // namespace

QString journalUsage() {
    return QStringLiteral(
        "  journal --from yyyy-MM-dd --to yyyy-MM-dd [--view collection|due] [--room 房号]\n"
        "          [--client 客户名称] [--kind 费用项目] [--number 单号] [--memo 备注] [--csv]\n"
        "                       财务流水帐：按财务收费日期(collection)或收租日期(due)重建并输出，\n"
        "                       --csv 输出与表格列名相同的 CSV(UTF-8)，否则每行一条 JSON");
}

int journalCommand(CliRun& run) {
    const auto from = dateOption(run, QStringLiteral("--from"));
    // Each check runs only if the previous one passed, so only the first bad option is reported,
    // and any failure leaves view empty and exits 1.
    const auto to = from ? dateOption(run, QStringLiteral("--to")) : std::nullopt;
    const auto view = to ? viewOption(run) : std::nullopt;
    if (!view)
        return 1;
    const std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    journal::Request request{*from, *to, *view, {}};
    // The filter fields take the options in this order: room, client, kind, number, memo. An
    // option not given leaves its field empty.
    request.filter = {run.option(QStringLiteral("--room")), run.option(QStringLiteral("--client")),
                      run.option(QStringLiteral("--kind")), run.option(QStringLiteral("--number")),
                      run.option(QStringLiteral("--memo"))};
    Database& db = *dm->db();
    // The CSV path hands the whole request to journal::csv and never calls build here.
    if (run.has(QStringLiteral("--csv"))) {
        const journal::Csv csv = journal::csv(db, dm->settings().fields, request);
        if (!csv.outcome)
            return refuse(run, csv.outcome.message);
        run.out << csv.text;
        return 0;
    }
    if (const Outcome o = journal::build(db, request); !o)
        return refuse(run, o.message);
    // readBack is queried only after build succeeded for the same request.
    const journal::Query q = journal::readBack(db, request.filter);
    for (const Row& row : db.select(q.sql, q.values))
        printJsonRow(run.out, row);
    return 0;
}
