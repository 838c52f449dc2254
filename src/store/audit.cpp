/*
 * Sets and clears the auditor mark on one row of a money-document table, each inside a Transaction
 * that commits only on success. Both paths check the session's audit right, read js_man through
 * auditRow, then run an update whose condition repeats that check. A row changed by another writer
 * since the read therefore changes zero rows and fails instead of being overwritten. Every refusal
 * returns before commit, so the Transaction destructor rolls back.
 */
#include "audit.h"

#include "clock.h"
#include "database.h"
#include "session.h"

namespace audit {

namespace {
const QString kNoRight = QStringLiteral("你没数据审核权力，不能审核或取消审核！");

// Returns no row both for rowId 0 and for an id with no row; table is placed into the statement
// text as given.
std::optional<Row> auditRow(Database& db, const QString& table, qint64 rowId) {
    if (rowId == 0)
        return std::nullopt;
    return db.selectOne(QStringLiteral("select js_man from %1 where id=?").arg(table), {rowId});
}
} // namespace

Outcome mark(Database& db, const Session& s, const Clock& clock, const QString& table,
             qint64 rowId) {
    // Checked before the transaction opens, so a refused session starts no write.
    if (!s.mayAudit())
        return Outcome::failure(kNoRight);
    const QString marked = QStringLiteral("该数据已经审核，不可重复审核!");
    Transaction tx(db);
    const auto row = auditRow(db, table, rowId);
    if (!row)
        return Outcome::failure(QStringLiteral("没有需要审核的信息!"));
    // A nonempty js_man means already audited; the update's condition repeats this test.
    if (!row->text("js_man").isEmpty())
        return Outcome::failure(marked);
    // Marked only while still unmarked: a copy that writes without a
    // transaction of its own may have audited the row since it was read.
    const int changed = db.update(
        table, {{"js_man", s.operatorName}, {"js_date", clock.now()}, {"dj_dir", s.lastPhotoPath}},
        QStringLiteral("id=? and coalesce(js_man,'')=''"), {rowId});
    // Zero rows changed means the row was audited between the read and the update.
    if (changed == 0)
        return Outcome::failure(marked);
    tx.commit();
    return Outcome::success(QStringLiteral("审核成功！"));
}

Outcome cancel(Database& db, const Session& s, const Clock& clock, const QString& table,
               qint64 rowId) {
    if (!s.mayAudit())
        return Outcome::failure(kNoRight);
    Transaction tx(db);
    const auto row = auditRow(db, table, rowId);
    if (!row)
        return Outcome::failure(QStringLiteral("没有需要取消审核的信息!"));
    const QString auditor = row->text("js_man");
    if (auditor.isEmpty())
        return Outcome::failure(QStringLiteral("该数据没有审核，不需要取消审核!"));
    const QString notYours = QStringLiteral("解铃还需系铃人，你没权力取消审核!");
    // Only the operator who audited may cancel; the names are compared exactly, case included.
    if (auditor != s.operatorName)
        return Outcome::failure(notYours);
    // Cancelling clears js_man and dj_dir but sets js_date to the current time rather than
    // clearing it.
    const int changed =
        db.update(table, {{"js_man", QString()}, {"js_date", clock.now()}, {"dj_dir", QString()}},
                  QStringLiteral("id=? and js_man=?"), {rowId, s.operatorName});
    // Zero rows changed means the row's auditor changed after it was read.
    if (changed == 0)
        return Outcome::failure(notYours);
    tx.commit();
    return Outcome::success(QStringLiteral("取消审核成功！"));
}

} // namespace audit
