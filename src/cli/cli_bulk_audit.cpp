/*
 * Parses a --from/--to range of days, opens a signed-in session and has bulk_audit::run audit the
 * documents in it. On success it prints the service's message on stdout.
 */
#include "cli_bulk_audit.h"

#include "cli_support.h"

#include "bulk_audit.h"
#include "tdm.h"

#include <QDate>

namespace {

const QString kBadDate = QStringLiteral("日期不正确,请按 yyyy-MM-dd 输入!");

} // namespace

QString bulkAuditUsage() {
    return QStringLiteral(
        "  bulk-audit --from yyyy-MM-dd --to yyyy-MM-dd  批量审核：审核收费日期在该范围"
        "内(含两端)的全部单据");
}

int bulkAuditCommand(CliRun& run) {
    const QString fromText = run.option(QStringLiteral("--from"));
    const QString toText = run.option(QStringLiteral("--to"));
    const QDate from = QDate::fromString(fromText, QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(toText, QStringLiteral("yyyy-MM-dd"));
    // Both dates are checked before signing in, and each refusal repeats the text that failed.
    if (!from.isValid())
        return refuse(run, kBadDate + QLatin1Char(' ') + fromText);
    if (!to.isValid())
        return refuse(run, kBadDate + QLatin1Char(' ') + toText);
    std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    const Outcome o = bulk_audit::run(*dm->db(), dm->session(), dm->clock(), from, to);
    if (!o)
        return refuse(run, o.message);
    run.out << o.message << "\n";
    return 0;
}
