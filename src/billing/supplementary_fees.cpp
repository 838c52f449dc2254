/*
 * Saves, lists and deletes supplementary fee documents in table bfy, and keeps the room's running
 * balance in baseinfo in step with new ones. save checks permission and a room, converts amounts
 * with normalise, then calls insertDocument or updateDocument; each does all of its work inside
 * one Transaction, and a DbError thrown there becomes a failed Outcome. A new document starts from
 * newDocument, gets the operator's editable columns laid over it, and writes the balance it leaves
 * back to the room before recordlog::save stores and logs the row. An edit sends only editable
 * columns and leaves the room alone. remove checks with checkDelete, then logs and deletes in one
 * transaction.
 */
#include "supplementary_fees.h"

#include "clock.h"
#include "collection.h"
#include "database.h"
#include "db_failure.h"
#include "doc_numbers.h"
#include "guards.h"
#include "id_allocator.h"
#include "like_pattern.h"
#include "record_log.h"
#include "row.h"
#include "session.h"
#include "util/money_words.h"

namespace supplementary_fees {

namespace {

// Used for id allocation, logging and deleting; the SQL strings in this file spell out bfy
// themselves, so both must name the same table.
const QString kTable = QStringLiteral("bfy");

// What a document's entry box may write; the number, operator and audit marks
// are the program's.
const QStringList& editableColumns() {
    // Built once, on the first call, from itemColumns plus the received amount, carried balance,
    // date, payment type and expand20. Keys not in this list, such as id, dj_h, yskye, dxze or the
    // room and tenancy fields, are dropped by editable.
    static const QStringList columns = [] {
        QStringList c = itemColumns();
        c << "hj"
          << "up_yskye"
          << "expand9"
          << "sflx_type"
          << "expand20";
        return c;
    }();
    return columns;
}

// The log is written under this function whichever window saved.
Session logged(const Session& s) {
    // Works on a copy, so the caller's Session keeps its own functionTitle.
    Session copy = s;
    copy.functionTitle = kTitle;
    return copy;
}

// Checks only the item columns, hj and up_yskye, and skips any that are absent. The first value
// that collection::amountOf rejects fails the whole save with kNotANumber. By then, earlier
// columns have already been rewritten. Every accepted value is replaced by its yuan figure.
Outcome normalise(QVariantMap& values) {
    QStringList amounts = itemColumns();
    amounts << "hj"
            << "up_yskye";
    for (const QString& column : amounts) {
        if (!values.contains(column))
            continue;
        const std::optional<Money> amount = collection::amountOf(values.value(column));
        if (!amount)
            return Outcome::failure(guards::kNotANumber);
        values.insert(column, amount->yuan());
    }
    return Outcome::success();
}

// Copies only the keys listed in editableColumns, so a caller cannot set the number, id or stored
// balance through values.
QVariantMap editable(const QVariantMap& values) {
    QVariantMap out;
    for (const QString& column : editableColumns())
        if (values.contains(column))
            out.insert(column, values.value(column));
    return out;
}

// Expects values already normalised and a nonzero fw_id, both ensured by save. A refusal returns
// before commit, so nothing is written.
Saved insertDocument(Database& db, const Session& s, const Clock& clock, QVariantMap values) {
    const qint64 roomId = values.value(QStringLiteral("fw_id")).toLongLong();
    Transaction tx(db);
    const std::optional<Row> room = db.selectOne(
        QStringLiteral("select id,code,expand30 from baseinfo where flag=4 and id=?"), {roomId});
    if (!room)
        return {Outcome::failure(kNoRoom), 0, std::nullopt};
    // Read under the writers' lock: a balance read when the entry opened may
    // have been moved by another desk since, and writing it back would undo
    // that desk's document.
    QVariantMap row = newDocument(db, s, clock, roomId);
    // The balance carried in is the one newDocument read inside this transaction, not the one the
    // entry window loaded.
    const Money carried = Money::fromYuan(row.value(QStringLiteral("up_yskye")).toDouble());
    // Example: the operator saw 120.00, but another desk has since left 80.00. The save is
    // refused, and balanceNow carries 80.00 back so the window can show it.
    if (values.contains(QStringLiteral("up_yskye")) &&
        Money::fromYuan(values.value(QStringLiteral("up_yskye")).toDouble()) != carried)
        return {Outcome::failure(collection::balanceChangedMessage(carried)), 0, carried};
    // Removed so that the overlay below cannot replace the carried balance with the operator's
    // copy.
    values.remove(QStringLiteral("up_yskye"));
    row.insert(editable(values));
    const Money due = amountDue(Row::fromMap(row));
    // newDocument proposed hj as the carried balance only, so without a given hj the full due
    // replaces it. Example: carried 50 and items 300 give a due of 350. With hj 300, the balance
    // left is 50; without hj, 350 is received and the balance is 0.
    const Money received = values.contains(QStringLiteral("hj"))
                               ? Money::fromYuan(row.value(QStringLiteral("hj")).toDouble())
                               : due;
    row.insert(QStringLiteral("hj"), received.yuan());
    const Money balance = collection::balanceAfter(due, received);
    const qint64 id = nextId(db, kTable);
    row.insert(QStringLiteral("id"), id);
    // The row gets a dj_h only when nextDocNumber yields a number; otherwise it is saved without
    // one.
    if (const DocNumber number = nextDocNumber(db, DocKind::SupplementaryFee); number.number)
        row.insert(QStringLiteral("dj_h"), *number.number);
    row.insert(QStringLiteral("yskye"), balance.yuan());
    row.insert(QStringLiteral("dxze"), util::chineseMoney(received));
    // The room's balance is written in the same transaction as the document, so the two commit or
    // fail together.
    db.exec(QStringLiteral("update baseinfo set yskye=? where flag=4 and id=?"),
            {balance.yuan(), roomId});
    // The true flag marks a new row. Code and khname come from newDocument's room and tenancy.
    recordlog::save(db, logged(s), clock,
                    {kTable, id, true, row, row.value(QStringLiteral("code")).toString(),
                     row.value(QStringLiteral("khname")).toString()});
    tx.commit();
    return {Outcome::success(), id, std::nullopt};
}

Saved updateDocument(Database& db, const Session& s, const Clock& clock, qint64 id,
                     const QVariantMap& values) {
    Transaction tx(db);
    const std::optional<Row> document =
        db.selectOne(QStringLiteral("select * from bfy where id=?"), {id});
    // document is dereferenced below only after checkEdit has passed, and checkEdit fails on a
    // null document.
    if (Outcome o = checkEdit(s, document ? &*document : nullptr); !o)
        return {o, 0, std::nullopt};
    // The balance a document carried in is history; only a new one reads it.
    QVariantMap row = editable(values);
    // An edit neither rereads nor rewrites the balance, so yskye and the room's balance stay as
    // they were saved.
    row.remove(QStringLiteral("up_yskye"));
    // The capitals follow the new hj when one is given, otherwise the stored one. Changing only
    // item amounts leaves dxze unchanged.
    row.insert(
        QStringLiteral("dxze"),
        util::chineseMoney(Money::fromYuan(
            row.value(QStringLiteral("hj"), document->value(QStringLiteral("hj"))).toDouble())));
    recordlog::save(db, logged(s), clock,
                    {kTable, id, false, row, document->text(QStringLiteral("code")),
                     document->text(QStringLiteral("khname"))});
    tx.commit();
    return {Outcome::success(), id, std::nullopt};
}

} // namespace

// Both dates are bound as given. The range check runs only when both are valid, and it stops only
// when a refusal pointer is supplied.
std::optional<Query> listQuery(const QDate& from, const QDate& to, const QString& room,
                               const QString& client, QString* refusal) {
    if (from.isValid() && to.isValid() && from > to) {
        if (refusal)
            *refusal = kBadRange;
        return std::nullopt;
    }
    // The left join keeps documents without a payment type; their paymethod is null.
    Query q{QStringLiteral("select a.*, p.code as paymethod from bfy a left join baseinfo p on "
                           "p.flag=305 and p.id=a.sflx_type where ") +
                like::contains(QStringLiteral("a.code")) + QStringLiteral(" and ") +
                like::contains(QStringLiteral("a.khname")) +
                QStringLiteral(" and a.expand9>=? and a.expand9<? order by a.expand9, a.id"),
            {like::pattern(room), like::pattern(client), from, to.addDays(1)}};
    return q;
}

Query documentQuery(const QString& documentNumber) {
    // An exact match on the document number.
    return {QStringLiteral("select a.*, p.code as paymethod from bfy a left join baseinfo p on "
                           "p.flag=305 and p.id=a.sflx_type where a.dj_h=?"),
            {documentNumber}};
}

const QStringList& itemColumns() {
    // Eighteen columns, built once. amountDue sums them, and newDocument zeroes each one.
    static const QStringList columns = {"yj",     "yj1",    "yj2",    "yj3",    "fwzj",   "rsfy",
                                        "lsfy",   "ydfy",   "mqfy",   "dsf",    "swf",    "field1",
                                        "field2", "field3", "field4", "field5", "field6", "znj"};
    return columns;
}

Money amountDue(const Row& document) {
    // Example: up_yskye 50, fwzj 300 and znj 5 give 355.
    Money due = document.money(QStringLiteral("up_yskye"));
    for (const QString& column : itemColumns())
        due += document.money(column);
    return due;
}

// insertDocument calls this inside its transaction, which is why the carried balance is current
// there.
QVariantMap newDocument(Database& db, const Session& s, const Clock& clock, qint64 roomId) {
    QVariantMap row{{QStringLiteral("fw_id"), roomId},
                    {QStringLiteral("expand9"), clock.today()},
                    {QStringLiteral("sfr"), s.operatorName}};
    for (const QString& column : itemColumns())
        row.insert(column, 0.0);
    const std::optional<Row> room = db.selectOne(
        QStringLiteral("select code,expand30,yskye from baseinfo where flag=4 and id=?"), {roomId});
    // If the room is missing, its code and glc are empty and the balance is 0.
    const double balance = room ? room->money(QStringLiteral("yskye")).yuan() : 0.0;
    row.insert(QStringLiteral("code"), room ? room->text(QStringLiteral("code")) : QString());
    row.insert(QStringLiteral("glc"), room ? room->text(QStringLiteral("expand30")) : QString());
    row.insert(QStringLiteral("up_yskye"), balance);
    // The proposed amount received is the carried balance, and yskye stays 0 until insertDocument
    // computes it.
    row.insert(QStringLiteral("hj"), balance);
    row.insert(QStringLiteral("yskye"), 0.0);
    // This is the latest active tenancy, the highest id with istrue=1. With none, khname and hth
    // are empty.
    const std::optional<Row> tenancy = db.selectOne(
        QStringLiteral("select zkhname,hth from client_into where istrue=1 and fw_id=? "
                       "order by id desc"),
        {roomId});
    row.insert(QStringLiteral("khname"),
               tenancy ? tenancy->text(QStringLiteral("zkhname")) : QString());
    row.insert(QStringLiteral("hth"), tenancy ? tenancy->text(QStringLiteral("hth")) : QString());
    return row;
}

// The steps run in order: permission, a room for a new document, number conversion, then the
// write. fw_id is required only when id is 0. Only DbError is caught.
Saved save(Database& db, const Session& s, const Clock& clock, qint64 id, QVariantMap values) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return {o, 0, std::nullopt};
    if (id == 0 && values.value(QStringLiteral("fw_id")).toLongLong() == 0)
        return {Outcome::failure(kNoRoom), 0, std::nullopt};
    if (Outcome o = normalise(values); !o)
        return {o, 0, std::nullopt};
    try {
        return id == 0 ? insertDocument(db, s, clock, values)
                       : updateDocument(db, s, clock, id, values);
    } catch (const DbError& e) {
        return {dbWriteFailure(e), 0, std::nullopt};
    }
}

Outcome checkEdit(const Session& s, const Row* document) {
    // Permission is checked first, so a user without it is refused even when no document exists.
    if (Outcome o = guards::mayModifyOrDelete(s); !o)
        return o;
    if (!document)
        return Outcome::failure(kNothingToEdit);
    // Refuses a document that someone else has audited (js_man).
    return guards::notAuditedByAnother(s, document->text(QStringLiteral("js_man")));
}

Outcome checkDelete(const Session& s, const Row* document) {
    if (Outcome o = guards::mayModifyOrDelete(s); !o)
        return o;
    // Deleting also needs the data-operation right that saving needs.
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    if (!document)
        return Outcome::failure(kNothingToDelete);
    return guards::notAuditedByAnother(s, document->text(QStringLiteral("js_man")));
}

Outcome remove(Database& db, const Session& s, const Clock& clock, qint64 id) {
    try {
        // The row is read inside the transaction, so the check and the delete see the same
        // document.
        Transaction tx(db);
        const std::optional<Row> document =
            db.selectOne(QStringLiteral("select * from bfy where id=?"), {id});
        if (Outcome o = checkDelete(s, document ? &*document : nullptr); !o)
            return o;
        // The deletion is logged with the document's code and client before the row goes. The
        // room's balance in baseinfo is not changed.
        recordlog::write(db, logged(s), clock, recordlog::kDeleted,
                         document->text(QStringLiteral("code")),
                         document->text(QStringLiteral("khname")));
        recordlog::removeWhere(db, kTable, QStringLiteral("id=?"), {id});
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

} // namespace supplementary_fees
