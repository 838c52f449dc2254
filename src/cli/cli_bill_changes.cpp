/*
 * Two commands that correct a bill in table cb by its id: undo a collection, or delete an unpaid
 * reading. Both read --bill and open a signed-in session. They set the session's function title to
 * the service's own, call that service and print the bill as one JSON line. Undo prints the bill
 * as it is after the change; delete prints the copy read before deleting.
 */
#include "cli_bill_changes.h"

#include "charge_correction.h"
#include "cli_support.h"
#include "database.h"
#include "settlement.h"
#include "tdm.h"

#include <optional>

namespace {

// What is no number names no bill: the service refuses it as it refuses a
// bill that is gone.
qint64 billId(const CliRun& run) {
    return run.option(QStringLiteral("--bill")).trimmed().toLongLong();
}

std::optional<Row> billRow(Database& db, qint64 id) {
    return db.selectOne(QStringLiteral("select * from cb where id=?"), {id});
}

} // namespace

QString undoCollectionUsage() {
    return QStringLiteral("  undo-collection --bill ID\n"
                          "                       取消收费：已收费的单据回到租户交钱，输出该单据");
}

int undoCollectionCommand(CliRun& run) {
    const qint64 id = billId(run);
    const std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    dm->session().functionTitle = charge_correction::kTitle;
    Database& db = *dm->db();
    if (const Outcome o = charge_correction::undoCollection(db, dm->session(), dm->clock(), id); !o)
        return refuse(run, o.message);
    // The bill is read again after the undo, so the output shows its new state rather than the
    // collected one.
    printJsonRow(run.out, *billRow(db, id));
    return 0;
}

QString deleteBillUsage() {
    return QStringLiteral("  delete-bill --bill ID\n"
                          "                       删除一张未收费的抄表收费单，输出删除的单据");
}

int deleteBillCommand(CliRun& run) {
    const qint64 id = billId(run);
    const std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    dm->session().functionTitle = settlement::kTitle;
    Database& db = *dm->db();
    // Read before the delete because afterwards there is nothing left to select; this copy is what
    // gets printed.
    const std::optional<Row> bill = billRow(db, id);
    if (const Outcome o = settlement::deleteReading(db, dm->session(), dm->clock(), id); !o)
        return refuse(run, o.message);
    printJsonRow(run.out, *bill);
    return 0;
}
