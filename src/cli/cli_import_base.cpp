/*
 * Runs import-base. It stages a filled template sheet through base_import and reports the date
 * error, the notes and the line count on stderr. Without --save it prints each staged row as a
 * JSON line. With --save it saves the staged rows, writes the save memo to stderr and prints one
 * JSON summary line with the counts of lines, buildings, rooms, clients, tenancies and memo lines.
 */
#include "cli_import_base.h"

#include "cli_support.h"

#include "base_import.h"
#include "database.h"
#include "tdm.h"

#include <QJsonDocument>
#include <QJsonObject>

QString importBaseUsage() {
    return QStringLiteral(
        "  import-base FILE [--save]\n"
        "          快速创建资料：把填好的模板(.xlsx/.xls/.csv，第3行起)导入暂存表并输出各行；\n"
        "          加 --save 则审核并保存(一次事务)，处理结果各行写到 stderr，最后输出一行统计 "
        "JSON");
}

int importBaseCommand(CliRun& run) {
    // The file is the first argument after the command, so a value starting with -- means an
    // option came first and no file was named.
    const QString path = run.args.value(1);
    if (path.isEmpty() || path.startsWith(QLatin1String("--")))
        return refuse(run, QStringLiteral("请指定要导入的表格文件"));
    std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    // The function title is set on the session before the sheet is imported, so the staging and
    // any saving run under the import's title.
    dm->session().functionTitle = base_import::kTitle;
    Database& db = *dm->db();
    const base_import::Imported imported = base_import::importSheet(db, path);
    if (!imported.outcome)
        return refuse(run, imported.outcome.message);
    if (!imported.dateError.isEmpty())
        run.err << imported.dateError << '\n';
    for (const QString& note : imported.notes)
        run.err << note << '\n';
    run.err << imported.outcome.message << QStringLiteral(" %1 行\n").arg(imported.lines);
    if (!run.has(QStringLiteral("--save"))) {
        const base_import::Query q = base_import::stagedQuery(imported.staged);
        for (const Row& r : db.select(q.sql, q.values))
            printJsonRow(run.out, r);
        // Rows are still printed when the sheet has problems, but a date error or any note makes
        // the exit code 1 instead of 0.
        return imported.dateError.isEmpty() && imported.notes.isEmpty() ? 0 : 1;
    }
    // The region table is loaded only when none is held yet, because save is given the regions.
    if (dm->regions().isEmpty())
        dm->loadRegionTable();
    const base_import::Saved saved =
        base_import::save(db, dm->clock(), dm->regions(), imported.staged);
    for (const QString& line : saved.memo)
        run.err << line << '\n';
    if (!saved.outcome)
        return refuse(run, saved.outcome.message);
    const QJsonObject summary{
        {"lines", imported.lines},      {"buildings", saved.buildings},
        {"rooms", saved.rooms},         {"clients", saved.clients},
        {"tenancies", saved.tenancies}, {"memo", static_cast<int>(saved.memo.size())}};
    run.out << QJsonDocument(summary).toJson(QJsonDocument::Compact) << '\n';
    run.err << saved.outcome.message << '\n';
    // A memo line from saving, a date error or a note gives exit code 1, even though the data was
    // saved and the summary was printed.
    return saved.memo.isEmpty() && imported.dateError.isEmpty() && imported.notes.isEmpty() ? 0 : 1;
}
