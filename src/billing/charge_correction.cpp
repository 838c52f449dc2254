/*
 * Lists, checks and changes collected bills (cb rows with isover=1). Each write opens a
 * transaction, then reads the bill again and runs check inside it through checkedBill. It writes
 * through recordlog, commits, and turns a DbError into the outcome of dbWriteFailure. saveBill
 * recomputes the derived amounts from the stored bill with the edits laid over it, using
 * collection's totals. Before they write, deleteBill and undoCollection hand the room's paid-up
 * date back through restorePaidUntil.
 */
#include "charge_correction.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "guards.h"
#include "like_pattern.h"
#include "record_log.h"
#include "row.h"
#include "session.h"
#include "settings.h"
#include "util/money_words.h"

namespace charge_correction {

namespace {

// Paid bills with the name of their payment method.
const QString kPaid =
    QStringLiteral("select a.*, p.code as paymethod from cb a left join baseinfo p "
                   "on p.flag=305 and p.id=a.sflx_type where a.isover=1");

// What the correction may write besides the amounts.
const QStringList& editableColumns() {
    // Only these columns are taken from the edits; correctedValues drops any other key it is
    // given.
    static const QStringList columns = [] {
        QStringList c = collection::amountColumns();
        c << "ssje"
          << "cldate"
          << "sflx_type"
          << "hth"
          << "memo"
          << "cb_update"
          << "zjyxq";
        return c;
    }();
    return columns;
}

std::optional<Row> paidBill(Database& db, qint64 id) {
    return db.selectOne(QStringLiteral("select * from cb where isover=1 and id=?"), {id});
}

// The stored row with the edits laid over it; an edit replaces the stored value of its column.
QVariantMap merged(const Row& bill, const QVariantMap& values) {
    QVariantMap all;
    for (int i = 0; i < bill.columnCount(); ++i)
        all.insert(bill.columnName(i), bill.valueAt(i));
    all.insert(values);
    return all;
}

QVariantMap correctedValues(const Row& bill, const QVariantMap& edits, const Settings& settings) {
    QVariantMap values;
    for (const QString& column : editableColumns())
        if (edits.contains(column))
            values.insert(column, edits.value(column));
    // Totals come from the merged row, so an edit that changes no amount still rewrites otherfy
    // and field11 from the stored amounts.
    const Row row = Row::fromMap(merged(bill, values));
    const collection::BillTotals totals =
        collection::billTotals(collection::billAmounts(row), settings.cs.ismoney);
    values.insert(QStringLiteral("otherfy"), totals.utilities.yuan());
    values.insert(QStringLiteral("field11"), totals.rentAndFees.yuan());
    // The receivable stays the stored ysje unless some amount column differs from the stored bill.
    // Then zj and ysje both become the recomputed total. An edit of memo alone keeps ysje, while
    // changing any amount resets it to the total.
    Money receivable = row.money(QStringLiteral("ysje"));
    for (const QString& column : collection::amountColumns())
        if (row.money(column) != bill.money(column)) {
            receivable = totals.total;
            values.insert(QStringLiteral("zj"), receivable.yuan());
            values.insert(QStringLiteral("ysje"), receivable.yuan());
            break;
        }
    // The balance and dxze always follow the received amount after the edit, with
    // util::chineseMoney writing it out in words.
    const Money received = row.money(QStringLiteral("ssje"));
    values.insert(QStringLiteral("yskye"), collection::balanceAfter(receivable, received).yuan());
    values.insert(QStringLiteral("dxze"), util::chineseMoney(received));
    // The settlement month fields are rewritten only when a period date was among the edits and
    // billPeriod yields a period; otherwise the stored month stays.
    if (const auto period = collection::billPeriod(row.date(QStringLiteral("cb_update")),
                                                   row.date(QStringLiteral("zjyxq")));
        period &&
        (edits.contains(QStringLiteral("cb_update")) || edits.contains(QStringLiteral("zjyxq")))) {
        values.insert(QStringLiteral("thismonth"), period->month);
        values.insert(QStringLiteral("cb_year"), period->year);
        values.insert(QStringLiteral("cb_month"), period->monthOfYear);
        values.insert(QStringLiteral("cb_thisdate"), period->provisionalEnd);
    }
    return values;
}

// Takes back what a bill's collection did to the room's paid-up date: the
// date the room's other collected bills of the client reach, else the bill's
// reading date. Only a bill with rent whose period end is the room's date
// holds it; a later collection's date stays.
void restorePaidUntil(Database& db, const Row& bill) {
    const QDate billUntil = bill.date(QStringLiteral("zjyxq"));
    const qint64 roomId = bill.integer(QStringLiteral("fw_id"));
    // A bill without positive rent (fwzj) or without a valid period end never moved the room's
    // date, so it is left alone.
    if (bill.money(QStringLiteral("fwzj")) <= Money() || !billUntil.isValid())
        return;
    const QDate roomUntil = Row::parseDate(
        db.scalar(QStringLiteral("select zjyxq from baseinfo where flag=4 and id=?"), {roomId}));
    // If the room's date differs from this bill's period end, some other collection set it, and it
    // stays.
    if (roomUntil != billUntil)
        return;
    // The furthest period end among the client's other collected bills of this room, this bill
    // excluded.
    QDate before = Row::parseDate(db.scalar(
        QStringLiteral("select max(zjyxq) from cb where isover=1 and fw_id=? and lxr=? and id<>?"),
        {roomId, bill.text(QStringLiteral("lxr")), bill.integer(QStringLiteral("id"))}));
    if (!before.isValid())
        before = bill.date(QStringLiteral("cbdatetime"));
    // The date only moves back. With the room at this bill's end and the other bills reaching an
    // earlier end, the room takes that earlier end.
    if (before.isValid() && before < billUntil)
        db.exec(QStringLiteral("update baseinfo set zjyxq=? where flag=4 and id=?"),
                {before, roomId});
}

// Reads the bill again inside the writing transaction and checks it there.
struct Checked {
    std::optional<Row> bill;
    Outcome outcome;
};
Checked checkedBill(Database& db, const Session& s, qint64 billId, Action action) {
    Checked c{paidBill(db, billId), Outcome::success()};
    c.outcome = check(s, c.bill ? &*c.bill : nullptr, action);
    if (c.outcome && !c.bill)
        c.outcome = Outcome::failure(collection::kGone);
    return c;
}

} // namespace

Query listQuery(const QString& room, const QString& internalCode, int year, int month) {
    Query q{kPaid, {}};
    for (const auto& [column, text] : {std::pair{QStringLiteral("a.fw_code"), room},
                                       std::pair{QStringLiteral("a.fwcode"), internalCode}}) {
        q.sql += QStringLiteral(" and ") + like::contains(column);
        q.values << like::pattern(text);
    }
    q.sql += QStringLiteral(" and a.thismonth=? order by a.cldate desc");
    // Zero-padded to "yyyymm", as thismonth is stored: a year of 7 and month 3 give "000703".
    q.values << QStringLiteral("%1%2")
                    .arg(year, 4, 10, QLatin1Char('0'))
                    .arg(month, 2, 10, QLatin1Char('0'));
    return q;
}

Query allQuery() {
    return {kPaid + QStringLiteral(" order by a.cldate desc"), {}};
}

Query documentQuery(const QString& documentNumber) {
    return {kPaid + QStringLiteral(" and a.dj_h=?"), {documentNumber}};
}

// Order of checks: the modify/delete right (not needed for readings), then the bill's presence,
// then the data right for Delete only, then collection::checkEdit, and last that no other
// operator's audit mark (js_man) is on it.
Outcome check(const Session& s, const Row* bill, Action action) {
    if (action != Action::Readings)
        if (Outcome o = guards::mayModifyOrDelete(s); !o)
            return o;
    if (!bill)
        return Outcome::failure(action == Action::Delete ? collection::kNothingToDelete
                                                         : collection::kNothingToEdit);
    if (action == Action::Delete)
        if (Outcome o = guards::mayOperateData(s); !o)
            return o;
    if (Outcome o = collection::checkEdit(s, bill); !o)
        return o;
    return guards::notAuditedByAnother(s, bill->text(QStringLiteral("js_man")));
}

Outcome saveBill(Database& db, const Session& s, const Clock& clock, const Settings& settings,
                 qint64 billId, QVariantMap edits) {
    // The right and the edits are checked before the transaction opens; edits is taken by value
    // because normaliseEdits changes it.
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    if (Outcome o = collection::normaliseEdits(edits); !o)
        return o;
    try {
        Transaction tx(db);
        const Checked c = checkedBill(db, s, billId, Action::Edit);
        if (!c.outcome)
            return c.outcome;
        // Only the editable columns given and the derived ones are saved. The room code and client
        // name go along for the log.
        recordlog::save(
            db, s, clock,
            {QStringLiteral("cb"), billId, false, correctedValues(*c.bill, edits, settings),
             c.bill->text(QStringLiteral("fw_code")), c.bill->text(QStringLiteral("lxr"))});
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Outcome deleteBill(Database& db, const Session& s, const Clock& clock, qint64 billId) {
    try {
        Transaction tx(db);
        const Checked c = checkedBill(db, s, billId, Action::Delete);
        if (!c.outcome)
            return c.outcome;
        const Row& bill = *c.bill;
        // The paid-up date is restored from the bill row read in this transaction, before the row
        // is removed.
        restorePaidUntil(db, bill);
        recordlog::write(db, s, clock, recordlog::kDeleted, bill.text(QStringLiteral("fw_code")),
                         bill.text(QStringLiteral("lxr")));
        recordlog::removeWhere(db, QStringLiteral("cb"), QStringLiteral("id=?"), {billId});
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Outcome undoCollection(Database& db, const Session& s, const Clock& clock, qint64 billId) {
    try {
        Transaction tx(db);
        const Checked c = checkedBill(db, s, billId, Action::Undo);
        if (!c.outcome)
            return c.outcome;
        restorePaidUntil(db, *c.bill);
        // The bill stays but no longer counts as collected, so it drops out of kPaid's lists and
        // of restorePaidUntil's search.
        db.exec(QStringLiteral("update cb set isover=0 where id=?"), {billId});
        recordlog::write(db, s, clock, recordlog::kChanged, c.bill->text(QStringLiteral("fw_code")),
                         c.bill->text(QStringLiteral("lxr")));
        tx.commit();
        return Outcome::success(kUndone);
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

// The only twelve columns saveReadings writes.
const QStringList& readingColumns() {
    static const QStringList columns = {"upls",  "ls", "lsyl", "uprs",   "rs", "rsyl",
                                        "upydl", "df", "ydl",  "upmqyl", "mq", "mqyl"};
    return columns;
}

Outcome saveReadings(Database& db, const Session& s, const Clock& clock, qint64 billId,
                     const QVariantMap& readings) {
    QVariantMap values;
    // Each value given is trimmed: blank becomes 0, "12.5 " becomes 12.5, and text like "abc"
    // fails the whole save before any write. Columns not given stay untouched.
    for (const QString& column : readingColumns()) {
        if (!readings.contains(column))
            continue;
        const QString text = readings.value(column).toString().trimmed();
        bool ok = text.isEmpty();
        const double number = ok ? 0.0 : text.toDouble(&ok);
        if (!ok)
            return Outcome::failure(guards::kNotANumber);
        values.insert(column, number);
    }
    try {
        Transaction tx(db);
        // Readings skips check's modify/delete right; every later check still applies.
        const Checked c = checkedBill(db, s, billId, Action::Readings);
        if (!c.outcome)
            return c.outcome;
        recordlog::save(db, s, clock,
                        {QStringLiteral("cb"), billId, false, values,
                         c.bill->text(QStringLiteral("fw_code")),
                         c.bill->text(QStringLiteral("lxr"))});
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

} // namespace charge_correction
