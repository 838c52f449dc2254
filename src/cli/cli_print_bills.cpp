/*
 * Runs print-bills. It clears every tick in the batch collection and ticks the bills that match
 * the --building text, which the usage says means all bills when empty. It then prepares the
 * chosen sheet or notice with batch_prints, lays out the report and saves it as a PDF at --out.
 * The ticks are written to the database in this order, before prepare is called. Finally a short
 * JSON line is printed for each row of the prepared request.
 */
#include "cli_print_bills.h"

#include "cli_support.h"

#include "batch_collection.h"
#include "batch_prints.h"
#include "report_builder.h"
#include "tdm.h"

#include <optional>

namespace {

std::optional<batch_prints::Kind> kindOption(CliRun& run) {
    // --kind has no default: an absent option reads as empty text and is refused like any unknown
    // name.
    const QString kind = run.option(QStringLiteral("--kind"));
    if (kind == QLatin1String("sheet"))
        return batch_prints::Kind::Sheet;
    if (kind == QLatin1String("sheet2"))
        return batch_prints::Kind::Sheet2;
    if (kind == QLatin1String("notice"))
        return batch_prints::Kind::Notice;
    run.err << "--kind 只能是 sheet、sheet2 或 notice: " << kind << "\n";
    return std::nullopt;
}

} // namespace

QString printBillsUsage() {
    return QStringLiteral(
        "  print-bills --kind sheet|sheet2|notice --out FILE.pdf [--building 楼栋号]\n"
        "                       "
        "批量打印收费单(bill)、收费单2(bill_1)或通知单(bill2)：清除全部勾选，\n"
        "                       勾选楼栋号包含该文字的未交费帐单(缺省全部)，每张帐单一页写入 "
        "PDF，\n"
        "                       输出每张打印的帐单(JSON)");
}

bool printsPages(const QStringList& args) {
    // Only print-bills as the first argument counts; an empty argument list returns false.
    return !args.isEmpty() && args.front() == QLatin1String("print-bills");
}

int printBillsCommand(CliRun& run) {
    const auto kind = kindOption(run);
    if (!kind)
        return 1;
    const QString out = run.option(QStringLiteral("--out"));
    if (out.isEmpty()) {
        run.err << "缺少 --out FILE.pdf\n";
        return 1;
    }
    const std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    Database& db = *dm->db();
    // Clearing first means the run ticks only the bills matching this filter, not bills left
    // ticked earlier.
    if (Outcome o = batch_collection::clearAll(db); !o)
        return refuse(run, o.message);
    batch_collection::Filter filter;
    // The building text is trimmed before it becomes the filter's office; empty text leaves the
    // office empty.
    filter.office = run.option(QStringLiteral("--building")).trimmed();
    if (Outcome o = batch_collection::markFiltered(db, filter, true); !o)
        return refuse(run, o.message);
    const batch_prints::Prepared prepared = batch_prints::prepare(*dm, *kind);
    if (!prepared.outcome)
        return refuse(run, prepared.outcome.message);
    const PreparedReport report = prepareReport(*dm, prepared.request);
    if (!report.report)
        return refuse(run, report.error);
    // The PDF is written before any JSON is printed, so a failed save prints no bill lines.
    if (const util::TextResult saved = report.report->savePdf(out); !saved.ok())
        return refuse(run, saved.error);
    // Each line keeps only id, fw_code, lxr, thismonth and ysje. id and ysje are passed as their
    // stored values, and the other three as text.
    for (const Row& row : prepared.request.rows)
        printJsonRow(
            run.out,
            QVariantMap{{QStringLiteral("id"), row.value(QStringLiteral("id"))},
                        {QStringLiteral("fw_code"), row.text(QStringLiteral("fw_code"))},
                        {QStringLiteral("lxr"), row.text(QStringLiteral("lxr"))},
                        {QStringLiteral("thismonth"), row.text(QStringLiteral("thismonth"))},
                        {QStringLiteral("ysje"), row.value(QStringLiteral("ysje"))}});
    return 0;
}
