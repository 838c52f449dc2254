/*
 * Runs receivable. It picks a filter and an analysis day, builds a request from the day, a value
 * from the settings, the filter and the --building text, and then takes one of two paths. With
 * --csv it writes the text from receivable::csv. Otherwise it analyses the day, prints the
 * filtered rows as JSON lines and writes four counter captions to stderr. The filter is checked
 * before signing in, but the day only after, because the default day comes from the signed-in
 * clock.
 */
#include "cli_receivable.h"

#include "cli_support.h"

#include "clock.h"
#include "database.h"
#include "receivable_csv.h"
#include "row.h"
#include "tdm.h"

#include <optional>

namespace {

std::optional<QDate> analysisDay(CliRun& run, const TDM& dm) {
    const QString text = run.option(QStringLiteral("--date"));
    // An empty or absent --date means the clock's today; any other text must parse as yyyy-MM-dd
    // or the command exits 1.
    if (text.isEmpty())
        return dm.clock().today();
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        run.err << "日期格式不正确,请输入yyyy-MM-dd: --date " << text << "\n";
        return std::nullopt;
    }
    return d;
}

std::optional<receivable::Filter> filterOption(CliRun& run) {
    using F = receivable::Filter;
    const QString name = run.option(QStringLiteral("--filter"));
    // An absent --filter reads as empty text and matches the first entry, All. Names are compared
    // exactly, so a different letter case is refused.
    const std::pair<const char*, F> names[] = {{"", F::All},
                                               {"idle", F::Idle},
                                               {"receivable", F::Receivable},
                                               {"arrears", F::Arrears},
                                               {"expiring", F::Expiring}};
    for (const auto& [text, filter] : names)
        if (name == QLatin1String(text))
            return filter;
    run.err << "--filter 只能是 idle(闲置)、receivable(应收)、arrears(欠费) 或 expiring(合同到期): "
            << name << "\n";
    return std::nullopt;
}

} // namespace

QString receivableUsage() {
    return QStringLiteral(
        "  receivable [--date yyyy-MM-dd] [--filter idle|receivable|arrears|expiring]\n"
        "          [--building 楼栋] [--csv]\n"
        "                       应收已收表：按当天(或 --date)所在年月重新分析并输出，\n"
        "                       --csv 输出与表格列名相同的 CSV(UTF-8)，否则每行一条 JSON");
}

int receivableCommand(CliRun& run) {
    const auto filter = filterOption(run);
    if (!filter)
        return 1;
    const std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    const auto day = analysisDay(run, *dm);
    if (!day)
        return 1;
    const receivable::Request request{*day, dm->settings().cs.mq, *filter,
                                      run.option(QStringLiteral("--building"))};
    Database& db = *dm->db();
    if (run.has(QStringLiteral("--csv"))) {
        // The CSV path returns after writing the text; analyse, rows and counters are not called
        // on it.
        const journal::Csv csv = receivable::csv(db, request);
        if (!csv.outcome)
            return refuse(run, csv.outcome.message);
        run.out << csv.text;
        return 0;
    }
    // The rows and the counters are read only after analyse succeeded for request.today.
    if (const Outcome o = receivable::analyse(db, request.today); !o)
        return refuse(run, o.message);
    // The row query uses the filter and the building; e.g. --filter arrears --building A prints
    // only the arrears rows whose building matches A.
    const journal::Query q =
        receivable::rows(db, request.filter, request.today, request.expiryDays, request.building);
    for (const Row& row : db.select(q.sql, q.values))
        printJsonRow(run.out, row);
    // The counters are given neither the filter nor the building, so each caption counts its whole
    // category for the day and can exceed the number of rows printed.
    const receivable::Counters n = receivable::counters(db, request.today, request.expiryDays);
    run.err << receivable::caption(QStringLiteral("闲置"), n.idle) << " "
            << receivable::caption(QStringLiteral("应收"), n.receivable) << " "
            << receivable::caption(QStringLiteral("欠费"), n.arrears) << " "
            << receivable::caption(QStringLiteral("合同到期"), n.expiring) << "\n";
    return 0;
}
