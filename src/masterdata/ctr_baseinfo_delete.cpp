/*
 * Answers and carries out delete, deposit-offset and audit requests on baseinfo rows, each kind
 * picked by a code that kindOf maps to its flag and labels. Each action has a check method that
 * returns an Outcome and a method that runs that check before it writes: remove calls checkDelete
 * inside its transaction, and offsetDeposit calls checkOffset before it opens one. Database errors
 * are caught and turned into an Outcome by dbReadFailure, so they do not reach the caller as
 * exceptions.
 */
#include "ctr_baseinfo.h"

#include "audit.h"
#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "doc_numbers.h"
#include "guards.h"
#include "id_allocator.h"
#include "money.h"
#include "record_log.h"
#include "session.h"
#include "util/money_words.h"

using namespace baseinfo;

namespace {

// Login code of the operator row that checkDelete refuses to delete.
const QString kSystemOperator = QStringLiteral("system");

} // namespace

// Builds the delete prompt from the kind's delete label; an unknown code gives the prompt with no
// label.
QString Tclass_ctr_Baseinfo::deleteQuestion(int code) {
    const Kind* kind = kindOf(code);
    return QStringLiteral("是否要删除该") + (kind ? kind->deleteLabel : QString());
}

// Fails with an empty message for an unknown code or a missing row. Money documents also go
// through checkDocumentChange, which runs before the missing-row test, so a missing money document
// can fail on rights first.
Outcome Tclass_ctr_Baseinfo::checkDelete(const Session& s, int code, qint64 id) {
    const Kind* kind = kindOf(code);
    if (!kind)
        return Outcome::failure({});
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    try {
        const std::optional<Row> row = db_.selectOne(
            QStringLiteral("select * from baseinfo where flag=? and id=?"), {kind->flag, id});
        if (Outcome o = checkDocumentChange(s, code, row); !o)
            return o;
        if (!row)
            return Outcome::failure({});
        if (code == Operator && row->text(QStringLiteral("code")) == kSystemOperator)
            return Outcome::failure(QStringLiteral("system操作员不能删除,只能修改密码!"));
        // A room type is refused while any flag-4 row names its id in expand8.
        if (code == RoomType &&
            db_.exists(QStringLiteral("select id from baseinfo where flag=4 and expand8=?"), {id}))
            return Outcome::failure(kind->label + QStringLiteral("已经使用,不能进行删除!"));
        return Outcome::success();
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

Outcome Tclass_ctr_Baseinfo::remove(const Session& s, int code, qint64 id) {
    try {
        // The row checked is the row deleted: nothing may change it in between.
        Transaction tx(db_);
        if (Outcome o = checkDelete(s, code, id); !o)
            return o;
        const Kind& kind = *kindOf(code);
        // The log code is read from the column named by the kind's deleteLogCode, which is spliced
        // into the SQL text.
        const QString logCode =
            db_.scalar(QStringLiteral("select %1 from baseinfo where id=?").arg(kind.deleteLogCode),
                       {id})
                .toString();
        recordlog::remove(db_, s, clock_, QStringLiteral("baseinfo"), id, logCode);
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

// Passes only when the session may operate data and a flag-29 row with this id exists; otherwise
// the message is empty.
Outcome Tclass_ctr_Baseinfo::checkOffset(const Session& s, qint64 reservationId) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    try {
        if (!db_.exists(QStringLiteral("select id from baseinfo where flag=29 and id=?"),
                        {reservationId}))
            return Outcome::failure({});
        return Outcome::success();
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

// Writes a new flag-29 row dated today that copies the source row's fields and carries its
// expand12 amount negated, so the two rows sum to zero. The words in dxze are those of the
// positive amount.
Outcome Tclass_ctr_Baseinfo::offsetDeposit(const Session& s, qint64 reservationId) {
    if (Outcome o = checkOffset(s, reservationId); !o)
        return o;
    try {
        Transaction tx(db_);
        const Row r =
            *db_.selectOne(QStringLiteral("select * from baseinfo where id=?"), {reservationId});
        // A numbering error returns before commit; a missing number leaves dj_h null.
        const DocNumber number = nextDocNumber(db_, DocKind::Reservation);
        if (!number.error.isEmpty())
            return Outcome::failure(number.error);
        const Money amount = r.money(QStringLiteral("expand12"));
        db_.insert(QStringLiteral("baseinfo"),
                   {{"id", nextId(db_, QStringLiteral("baseinfo"))},
                    {"flag", 29},
                    {"expand12", QVariant::fromValue(-amount)},
                    {"expand9", clock_.today()},
                    {"bm_id", r.value(QStringLiteral("bm_id"))},
                    {"code", r.value(QStringLiteral("code"))},
                    {"expand30", r.value(QStringLiteral("expand30"))},
                    {"dxze", util::chineseMoney(amount)},
                    {"expand20", kOffsetMemo},
                    {"name", r.value(QStringLiteral("name"))},
                    {"expand1", r.value(QStringLiteral("expand1"))},
                    {"dj_h", number.number ? QVariant(*number.number) : QVariant()},
                    {"zdb", s.operatorName}});
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

// Codes that are not auditable fail with an empty message; the marking itself is done by
// audit::mark.
Outcome Tclass_ctr_Baseinfo::audit(const Session& s, int code, qint64 id) {
    if (!isAuditable(code))
        return Outcome::failure({});
    try {
        return audit::mark(db_, s, clock_, QStringLiteral("baseinfo"), id);
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

Outcome Tclass_ctr_Baseinfo::cancelAudit(const Session& s, int code, qint64 id) {
    if (!isAuditable(code))
        return Outcome::failure({});
    try {
        return audit::cancel(db_, s, clock_, QStringLiteral("baseinfo"), id);
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}
