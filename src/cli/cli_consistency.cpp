/*
 * Implements scan and tidy. scan runs consistency::scan, then prints every row each check in
 * kChecks lists as JSON tagged with its 1-based check number, and puts the total on err. tidy runs
 * data_tidy::run and prints one JSON object with the changed-row count of each stage, the last
 * stage keyed closing.
 */
#include "cli_consistency.h"

#include "cli_support.h"

#include "consistency.h"
#include "data_tidy.h"
#include "database.h"
#include "db_failure.h"
#include "tdm.h"

#include <QJsonDocument>
#include <QJsonObject>

QString scanUsage() {
    return QStringLiteral(
        "  scan    系统错误智能识别：全面扫描(一次事务)，输出五项检查找到的每一行(JSON，check 为 "
        "1-5；5 为入住押金合计与各项押金之和不符)");
}

QString tidyUsage() {
    return QStringLiteral(
        "  tidy    数据整理：各步一次事务，输出每步改动的行数(JSON)；某步失败时撤回该步，收尾照做");
}

int scanCommand(CliRun& run) {
    std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    dm->session().functionTitle = consistency::kTitle;
    Database& db = *dm->db();
    try {
        // A DbError from the scan is refused with dbReadFailure's message, and the listing below
        // does not run.
        consistency::scan(db);
    } catch (const DbError& e) {
        return refuse(run, dbReadFailure(e).message);
    }
    int found = 0;
    for (consistency::Check check : consistency::kChecks) {
        const consistency::Query q = consistency::list(db, check);
        for (const Row& r : db.select(q.sql, q.values)) {
            QVariantMap line;
            for (int i = 0; i < r.columnCount(); ++i)
                line.insert(r.columnName(i), r.valueAt(i));
            // The check is the enum value plus one, so a Check whose value is 0 prints as check 1.
            line.insert(QStringLiteral("check"), static_cast<int>(check) + 1);
            printJsonRow(run.out, line);
            ++found;
        }
    }
    run.err << consistency::kScanned << QStringLiteral(" %1 行\n").arg(found);
    return 0;
}

int tidyCommand(CliRun& run) {
    std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    dm->session().functionTitle = QStringLiteral("控制台");
    const data_tidy::Tidied tidied = data_tidy::run(*dm->db());
    QJsonObject changed;
    for (size_t i = 0; i < tidied.changed.size(); ++i) {
        // With three counts the keys are stage0, stage1 and closing: the last entry is always
        // named closing, whatever its index.
        const bool closing = i + 1 == tidied.changed.size();
        changed.insert(closing ? QStringLiteral("closing") : QStringLiteral("stage%1").arg(i),
                       tidied.changed[i]);
    }
    // The counts are printed before the outcome is checked, so a failed stage still shows what the
    // other stages changed.
    run.out << QJsonDocument(changed).toJson(QJsonDocument::Compact) << '\n';
    if (!tidied.outcome)
        return refuse(run, tidied.outcome.message);
    run.err << tidied.outcome.message << '\n';
    return 0;
}
