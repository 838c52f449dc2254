/*
 * Lists the rows of one browsing kind over a period, either as CSV or as JSON lines. browseCommand
 * checks --what, --from and --to before signing in and builds a browsers::Request, with today from
 * the session clock standing in for any date left out. With --csv it asks browsers::csv for the
 * whole text. Otherwise it checks the request, runs the SQL from browsers::query and prints each
 * row.
 */
#include "cli_browse.h"

#include "cli_support.h"

#include "browsers.h"
#include "clock.h"
#include "database.h"
#include "row.h"
#include "tdm.h"

#include <QDate>
#include <optional>

namespace {

// One accepted --what word and the browser kind it selects.
struct Choice {
    const char* name;
    browsers::Kind kind;
};
const Choice kChoices[] = {
    {"cb", browsers::Kind::Readings},       {"rz", browsers::Kind::Checkins},
    {"money", browsers::Kind::Collections}, {"tf", browsers::Kind::Checkouts},
    {"fwsb", browsers::Kind::Equipment},    {"czrz", browsers::Kind::OperationLog}};

std::optional<browsers::Kind> kindOption(CliRun& run) {
    const QString what = run.option(QStringLiteral("--what"));
    for (const Choice& c : kChoices)
        if (what == QLatin1String(c.name))
            return c.kind;
    // The message is printed here because the caller returns 1 without calling refuse.
    run.err << "--what 只能是 cb|rz|money|tf|fwsb|czrz: " << what << "\n";
    return std::nullopt;
}

// A day (yyyy-MM-dd) or, for the lists by month, a month (yyyyMM or yyyy-MM).
std::optional<QDate> dateOption(CliRun& run, const QString& name) {
    const QString text = run.option(name);
    // A missing option gives an invalid QDate rather than nullopt, and the caller reads that as
    // today.
    if (text.isEmpty())
        return QDate();
    // Formats are tried in order. A month written as four digits, a dash and two digits fails the
    // first two and matches yyyy-MM, giving the first day of that month.
    for (const char* format : {"yyyy-MM-dd", "yyyyMM", "yyyy-MM"})
        if (const QDate d = QDate::fromString(text, QLatin1String(format)); d.isValid())
            return d;
    run.err << "日期格式不正确,请输入yyyy-MM-dd(或月份yyyyMM): " << name << " " << text << "\n";
    return std::nullopt;
}

} // namespace

QString browseUsage() {
    return QStringLiteral(
        "  browse --what cb|rz|money|tf|fwsb|czrz [--from 日期] [--to 日期] [--code 内部编码]\n"
        "          [--room 房号] [--client 租户名称] [--csv]\n"
        "                       数据浏览：抄表、入住、收费、退房、房屋设备、操作日志；cb 与 money\n"
        "                       按月份(yyyyMM)，其余按日期(yyyy-MM-dd)，缺省为今天；\n"
        "                       --csv 输出与表格列名相同的 CSV(UTF-8)，否则每行一条 JSON");
}

int browseCommand(CliRun& run) {
    const auto kind = kindOption(run);
    // Each parse runs only if the one before succeeded, so only the first bad option is reported,
    // and one check of `to` covers all three.
    const auto from = kind ? dateOption(run, QStringLiteral("--from")) : std::nullopt;
    const auto to = from ? dateOption(run, QStringLiteral("--to")) : std::nullopt;
    if (!to)
        return 1;
    const std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    const QDate today = dm->clock().today();
    // An empty --from or --to each falls back to today, independently of the other.
    const browsers::Request request{from->isValid() ? *from : today, to->isValid() ? *to : today,
                                    run.option(QStringLiteral("--code")),
                                    run.option(QStringLiteral("--room")),
                                    run.option(QStringLiteral("--client"))};
    Database& db = *dm->db();
    // This branch does not call browsers::check; any refusal comes from the outcome of
    // browsers::csv.
    if (run.has(QStringLiteral("--csv"))) {
        const browsers::Csv csv = browsers::csv(db, dm->settings().fields, *kind, request);
        if (!csv.outcome)
            return refuse(run, csv.outcome.message);
        run.out << csv.text;
        return 0;
    }
    // Checked before the query is built, so a rejected request runs no SQL.
    if (const Outcome o = browsers::check(*kind, request); !o)
        return refuse(run, o.message);
    const browsers::Query q = browsers::query(db, *kind, request);
    for (const Row& row : db.select(q.sql, q.values))
        printJsonRow(run.out, row);
    return 0;
}
