/*
 * Lists, creates, edits and deletes tf check-out rows after the fact. New rows start from
 * newRecord's defaults and have all their money recomputed through tenancy::checkoutRefund. Edits
 * recompute only when some amount differs from the stored row, and they write only the form and
 * amount columns that editableOf keeps. Readings are saved separately by saveReadings, and every
 * write first passes the rights checks and the audit check on js_man.
 */
#include "checkout_correction.h"

#include "checkout.h"
#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "doc_numbers.h"
#include "guards.h"
#include "id_allocator.h"
#include "like_pattern.h"
#include "payment_cycle.h"
#include "record_log.h"
#include "session.h"
#include "util/money_words.h"

#include <map>

namespace checkout_correction {

namespace {

const QString kTable = QStringLiteral("tf");

QString s(const char* name) {
    return QString::fromLatin1(name);
}

// What the edit box changes besides the amounts.
const QStringList& formColumns() {
    // These are the columns an edit writes besides the amounts; readings and cldate are not among
    // them.
    static const QStringList columns = {s("fw_id"),     s("fw_code"), s("glc"),  s("lxr"),
                                        s("sflx_type"), s("tfdate"),  s("memo"), s("fwzj")};
    return columns;
}

// An amount as the form or a caller holds it: Money, a number or a text.
std::optional<Money> amountOf(const QVariant& v) {
    // A Money value passes through, and a text goes to Money::parse. A null variant of any other
    // type counts as zero. Anything else must convert to a double that Money::fits, else the
    // result is none, which callers turn into kNotANumber.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (v.typeId() == QMetaType::QString)
        return Money::parse(v.toString());
    if (v.isNull())
        return Money();
    bool ok = false;
    const double yuan = v.toDouble(&ok);
    if (!ok || !Money::fits(yuan))
        return std::nullopt;
    return Money::fromYuan(yuan);
}

// A missing row refuses as nothing to edit; otherwise the audit rule is applied to the row's
// auditor, js_man.
Outcome checkAudit(const Session& session, const std::optional<Row>& stored) {
    if (!stored)
        return Outcome::failure(kNothingToEdit);
    return guards::notAuditedByAnother(session, stored->text(QStringLiteral("js_man")));
}

Outcome checkAudit(Database& db, const Session& session, qint64 id) {
    return checkAudit(session,
                      db.selectOne(QStringLiteral("select js_man from tf where id=?"), {id}));
}

Outcome checkRequired(const QVariantMap& v) {
    // A room may be given by either id or code; the contact and the cycle must be non-blank after
    // trimming.
    if (v.value(s("fw_id")).toLongLong() == 0 && v.value(s("fw_code")).toString().isEmpty())
        return Outcome::failure(kRoomRequired);
    if (v.value(s("lxr")).toString().trimmed().isEmpty())
        return Outcome::failure(kContactRequired);
    if (v.value(s("jzlx")).toString().trimmed().isEmpty())
        return Outcome::failure(kCycleRequired);
    return Outcome::success();
}

// Only columns present in values are written, so an edit that leaves a column out keeps its stored
// value.
QVariantMap editableOf(const QVariantMap& values) {
    QVariantMap out;
    for (const QStringList* list : {&formColumns(), &amountColumns()})
        for (const QString& c : *list)
            if (values.contains(c))
                out.insert(c, values.value(c));
    for (const char* c : {"yj", "tfje", "dxze"})
        if (values.contains(s(c)))
            out.insert(s(c), values.value(s(c)));
    return out;
}

} // namespace

Query listQuery(const QString& room) {
    // The room text is matched as a substring of fw_code; the newest check-out date comes first,
    // with ties broken by newest id.
    return {QStringLiteral("select * from tf where ") + like::contains(s("fw_code")) +
                QStringLiteral(" order by tfdate desc, id desc"),
            {like::pattern(room)}};
}

Query allQuery() {
    return {QStringLiteral("select * from tf order by tfdate desc, id desc"), {}};
}

Query documentQuery(const QString& docNumber) {
    return {QStringLiteral("select * from tf where dj_h=?"), {docNumber}};
}

const QStringList& amountColumns() {
    // The order is the four deposits, rent due, penalty, the four meter charges, the fee columns,
    // then the balance yskye; recompute and amountsAfterEdit both walk this list.
    static const QStringList columns = [] {
        QStringList c;
        for (const QString& d : tenancy::checkoutDepositColumns())
            c << d;
        c << s("thfz") << s("wyj");
        for (const auto& m : tenancy::checkoutMeterColumns())
            c << m.charge;
        for (const QString& f : tenancy::checkoutFeeColumns())
            c << f;
        c << s("yskye");
        return c;
    }();
    return columns;
}

const QStringList& readingColumns() {
    static const QStringList columns = [] {
        QStringList c;
        // There are three columns per meter, 12 in all: previous, final and usage.
        for (const auto& m : tenancy::checkoutMeterColumns())
            c << m.previous << m.final << m.usage;
        return c;
    }();
    return columns;
}

QVariantMap newRecord(const Session& session, const Clock& clock) {
    // A new row defaults to today for both dates, the operator as kdr, a monthly cycle, and zero
    // for every amount and reading.
    QVariantMap r{{s("cldate"), clock.today()},
                  {s("tfdate"), clock.today()},
                  {s("kdr"), session.operatorName},
                  {s("memo"), kNewMemo},
                  {s("jzlx"), billing::monthlyCycle()},
                  {s("fwzj"), QVariant::fromValue(Money())},
                  {s("yj"), QVariant::fromValue(Money())},
                  {s("tfje"), QVariant::fromValue(Money())}};
    for (const QString& c : amountColumns())
        r.insert(c, QVariant::fromValue(Money()));
    for (const QString& c : readingColumns())
        r.insert(c, 0.0);
    return r;
}

Outcome recompute(QVariantMap& record, bool wholeUnits) {
    std::map<QString, Money> amounts;
    // Every amount is parsed before record is touched, so a bad one refuses and leaves record
    // unchanged.
    for (const QString& c : amountColumns()) {
        const auto amount = amountOf(record.value(c));
        if (!amount)
            return Outcome::failure(guards::kNotANumber);
        amounts[c] = *amount;
    }
    tenancy::RefundTerms terms;
    for (const QString& d : tenancy::checkoutDepositColumns())
        terms.deposits += amounts[d];
    terms.rentDue = amounts[s("thfz")];
    terms.penalty = amounts[s("wyj")];
    for (std::size_t i = 0; i < terms.charges.size(); ++i)
        terms.charges[i] = amounts[tenancy::checkoutMeterColumns()[i].charge];
    for (std::size_t i = 0; i < terms.fees.size(); ++i)
        terms.fees[i] = amounts[tenancy::checkoutFeeColumns()[i]];
    terms.balance = amounts[s("yskye")];
    // Parsed amounts are written back as Money, so texts and numbers from the form end up stored
    // as one type.
    for (const auto& [column, amount] : amounts)
        record.insert(column, QVariant::fromValue(amount));
    // yj is the sum of yj1..yj4 and tfje is the refund. For example, deposits 500+500, rent due
    // 300, charges 150, balance 50 and fees 20 give yj 1000 and tfje 480.
    record.insert(s("yj"), QVariant::fromValue(terms.deposits));
    const Money refund = tenancy::checkoutRefund(terms, wholeUnits);
    record.insert(s("tfje"), QVariant::fromValue(refund));
    record.insert(s("dxze"), util::chineseMoney(refund));
    return Outcome::success();
}

Outcome amountsAfterEdit(const Row& stored, QVariantMap& values, bool wholeUnits) {
    bool changed = false;
    for (const QString& c : amountColumns()) {
        // Columns the edit leaves out take the stored amounts, so a recompute still sees the whole
        // row.
        if (!values.contains(c)) {
            values.insert(c, QVariant::fromValue(stored.money(c)));
            continue;
        }
        const auto amount = amountOf(values.value(c));
        if (!amount)
            return Outcome::failure(guards::kNotANumber);
        changed = changed || *amount != stored.money(c);
    }
    if (changed)
        return recompute(values, wholeUnits);
    // When nothing changed, the amounts, yj and tfje are all dropped, so the update keeps the
    // stored ones, even a tfje set by hand; dxze is rewritten from the stored tfje.
    for (const QString& c : amountColumns() + QStringList{s("yj"), s("tfje")})
        values.remove(c);
    values.insert(s("dxze"), util::chineseMoney(stored.money(s("tfje"))));
    return Outcome::success();
}

Outcome checkEdit(Database& db, const Session& session, qint64 id, bool needsModifyRight) {
    // saveReadings passes false and so needs no modify right; id 0 means no row is selected.
    if (needsModifyRight)
        if (Outcome o = guards::mayModifyOrDelete(session); !o)
            return o;
    if (id == 0)
        return Outcome::failure(kNothingToEdit);
    try {
        return checkAudit(db, session, id);
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Outcome checkDelete(Database& db, const Session& session, qint64 id) {
    if (Outcome o = guards::mayModifyOrDelete(session); !o)
        return o;
    if (Outcome o = guards::mayOperateData(session); !o)
        return o;
    if (id == 0)
        return Outcome::failure(kNothingToDelete);
    try {
        if (Outcome o = checkAudit(db, session, id); !o)
            return o.message == kNothingToEdit ? Outcome::failure(kNothingToDelete) : o;
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Saved save(Database& db, const Session& session, const Clock& clock, bool wholeUnits, qint64 id,
           QVariantMap values) {
    if (Outcome o = guards::mayOperateData(session); !o)
        return {o};
    // A new row is the defaults overlaid by the caller's values, which win on any shared key.
    if (id == 0) {
        QVariantMap record = newRecord(session, clock);
        record.insert(values);
        values = record;
    }
    // For an edit, the required fields are checked on the given values alone, so an edit must
    // carry the room, lxr and jzlx.
    if (Outcome o = checkRequired(values); !o)
        return {o};
    // A form without payment methods holds no choice: stored as none.
    if (values.value(s("sflx_type")).toString().isEmpty())
        values.insert(s("sflx_type"), QVariant());
    // A new row is recomputed before the transaction, so a bad amount refuses without touching the
    // database.
    if (id == 0)
        if (Outcome o = recompute(values, wholeUnits); !o)
            return {o};
    const QString code = values.value(s("fw_code")).toString();
    const QString name = values.value(s("lxr")).toString();
    try {
        Transaction tx(db);
        if (id == 0) {
            const DocNumber number = nextDocNumber(db, DocKind::Checkout);
            if (!number.error.isEmpty())
                return {Outcome::failure(number.error)};
            recordlog::write(db, session, clock, QStringLiteral("新增退房数据"), code, name);
            id = nextId(db, kTable);
            values.insert(s("id"), id);
            values.insert(s("dj_h"), number.number.value_or(QString()));
            db.insert(kTable, values);
        } else {
            // The stored row is read again inside the transaction and the audit check is repeated,
            // so an audit by another operator since the row was opened still refuses.
            const auto stored = db.selectOne(QStringLiteral("select * from tf where id=?"), {id});
            if (Outcome o = checkAudit(session, stored); !o)
                return {o};
            if (Outcome o = amountsAfterEdit(*stored, values, wholeUnits); !o)
                return {o};
            recordlog::write(db, session, clock, QStringLiteral("修改退房数据"), code, name);
            db.update(kTable, editableOf(values), QStringLiteral("id=?"), {id});
        }
        tx.commit();
        return {Outcome::success(), id};
    } catch (const DbError& e) {
        return {dbWriteFailure(e)};
    }
}

Outcome remove(Database& db, const Session& session, const Clock& clock, qint64 id) {
    // The rights, id and audit checks run first; the room code is read only to go with the removal
    // handed to recordlog::remove.
    if (Outcome o = checkDelete(db, session, id); !o)
        return o;
    try {
        const QString code =
            db.scalar(QStringLiteral("select fw_code from tf where id=?"), {id}).toString();
        recordlog::remove(db, session, clock, kTable, id, code);
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Outcome saveReadings(Database& db, const Session& session, qint64 id, const QVariantMap& values) {
    if (Outcome o = checkEdit(db, session, id, false); !o)
        return o;
    QVariantMap readings;
    // Every reading column is written. A blank or absent one becomes 0, and any other text must
    // parse as a number, else the whole save is refused before any update.
    for (const QString& c : readingColumns()) {
        const QVariant typed = values.value(c);
        bool ok = true;
        const double reading = typed.toString().trimmed().isEmpty() ? 0.0 : typed.toDouble(&ok);
        if (!ok)
            return Outcome::failure(guards::kNotANumber);
        readings.insert(c, reading);
    }
    try {
        // This update runs without a transaction or a log entry, and without the data-operation
        // right that save requires.
        db.update(kTable, readings, QStringLiteral("id=?"), {id});
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

} // namespace checkout_correction
