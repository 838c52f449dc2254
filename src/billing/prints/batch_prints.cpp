/*
 * Prepares a batch print of many tenants' bills. config maps each print kind to its window, report
 * template, log function name and whether pre-printed mode refuses it. prepare writes the log
 * line, checks the mode, then asks collection_prints for the ticked bills, turning an empty result
 * or a database error into a failure outcome.
 */
#include "batch_prints.h"

#include "collection_prints.h"
#include "db_error.h"
#include "record_log.h"
#include "tdm.h"

namespace batch_prints {

Config config(Kind kind) {
    switch (kind) {
    case Kind::Sheet:
        return {QStringLiteral("TfrmPl_dysfd"), QStringLiteral("bill"),
                QStringLiteral("批量打印收费单"), true};
    case Kind::Sheet2:
        return {QStringLiteral("TfrmPl_dysfd2"), QStringLiteral("bill_1"),
                QStringLiteral("批量打印收费单"), true};
    case Kind::Notice:
        break;
    }
    // Notice breaks out of the switch to this return, which also catches any other enum value.
    return {QStringLiteral("TfrmPl_dytzd"), QStringLiteral("bill2"),
            QStringLiteral("批量打印通知单"), false};
}

Prepared prepare(const TDM& tdm, Kind kind) {
    const Config c = config(kind);
    // A copy of the session, so the function title reaches only this log line.
    Session logged = tdm.session();
    logged.functionTitle = c.logFunction;
    recordlog::write(*tdm.db(), logged, tdm.clock(), kLogAction, QString(), QString());
    // Only the sheet kinds are refused in pre-printed mode; a notice is not.
    if (c.refusedOnPreprinted && tdm.settings().login.tsDy1)
        return {Outcome::failure(kPreprintedRefusal), {}};
    try {
        PrintRequest request = collection_prints::markedBillsRequest(tdm, c.templateName);
        if (request.rows.empty())
            return {Outcome::failure(kNothingToPrint), {}};
        return {Outcome::success(), std::move(request)};
    } catch (const DbError& e) {
        // The database message follows the empty-result text on a new line.
        return {Outcome::failure(kNothingToPrint + QLatin1Char('\n') + e.message()), {}};
    }
}

} // namespace batch_prints
