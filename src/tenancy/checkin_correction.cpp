/*
 * Lists, edits and deletes check-in tenancies after they were written. The query builders return
 * SQL and its parameters, joined to the payment-method name. save cuts the form's values down to
 * the editable columns, fixes their types and recomputes the derived amounts. For a current
 * tenancy it then relinks the client and copies the advance days and deposits to the room, and it
 * passes the changes to recordlog::save, all in one transaction. remove calls recordlog::remove
 * and frees the room of a current tenancy. mayEdit and mayDelete run the same checks first, so the
 * form can refuse early.
 */
#include "checkin_correction.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "guards.h"
#include "like_pattern.h"
#include "money.h"
#include "record_log.h"
#include "room_occupancy.h"
#include "room_records.h"
#include "session.h"
#include "settings.h"
#include "util/money_words.h"

#include <algorithm>
#include <array>

namespace checkin_correction {

namespace {

// The tenancies with the name of their payment method.
const QString kSelect =
    QStringLiteral("select c.*, p.code as paymethod from client_into c left join baseinfo p "
                   "on p.flag=305 and p.id=c.sflx_type");

const QStringList kDeposits{"yj1", "yj2", "yj3", "yj4"};
// What was charged on moving in besides the deposits: rent and fee items.
const QStringList kCharges{"yjfy",   "rzds",   "rzqt",   "field1", "field2",
                           "field3", "field4", "field5", "field6"};

// A value of the form: an amount box gives Money, a text box its text.
Outcome numberCheck(const QVariant& v, bool amount) {
    // Money values and empty or null values pass. Text is checked as text. Any other type must
    // convert to a double, and beyond that only amounts get the amount check, so readings and
    // jfdate need only convert.
    if (v.metaType() == QMetaType::fromType<Money>() || !v.isValid() || v.isNull())
        return Outcome::success();
    if (v.typeId() == QMetaType::QString)
        return amount ? guards::isAmount(v.toString()) : guards::isNumber(v.toString());
    bool ok = false;
    const double yuan = v.toDouble(&ok);
    if (!ok)
        return Outcome::failure(guards::kNotANumber);
    return amount ? guards::isAmount(yuan) : Outcome::success();
}

// Text that does not parse gives the default Money, and a non-numeric variant reads as 0 yuan.
Money moneyOf(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (v.typeId() == QMetaType::QString)
        return Money::parse(v.toString()).value_or(Money());
    return Money::fromYuan(v.toDouble());
}

QVariant money(Money m) {
    return QVariant::fromValue(m);
}

bool differs(const Row& stored, const QVariantMap& values, const QString& column) {
    // A column absent from values counts as unchanged.
    return values.contains(column) && moneyOf(values.value(column)) != stored.money(column);
}

bool anyDiffers(const Row& stored, const QVariantMap& values, const QStringList& columns) {
    return std::any_of(columns.cbegin(), columns.cend(),
                       [&](const QString& c) { return differs(stored, values, c); });
}

// An amount as the save leaves it: the edited one, else the stored one.
Money amountAfterSave(const Row& stored, const QVariantMap& values, const QString& column) {
    return values.contains(column) ? moneyOf(values.value(column)) : stored.money(column);
}

std::optional<Row> tenancy(Database& db, qint64 id) {
    // An id of 0 gives no row without a query.
    if (id == 0)
        return std::nullopt;
    return db.selectOne(QStringLiteral("select * from client_into where id=?"), {id});
}

Outcome editable(const Session& s, const std::optional<Row>& row, const QString& nothing) {
    // Order matters for the message: rights first, then whether the row exists, then whether
    // js_man names another person who audited it.
    if (Outcome o = guards::mayModifyOrDelete(s); !o)
        return o;
    if (!row)
        return Outcome::failure(nothing);
    return guards::notAuditedByAnother(s, row->text(QStringLiteral("js_man")));
}

Outcome deletable(Database& db, const Session& s, const std::optional<Row>& row) {
    if (Outcome o = guards::mayModifyOrDelete(s); !o)
        return o;
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    if (Outcome o = editable(s, row, kNothingToDelete); !o)
        return o;
    // Only a current tenancy whose room still has an unpaid bill is refused; a past tenancy can be
    // deleted despite bills.
    if (row->boolean(QStringLiteral("istrue")) &&
        tenancy::hasUnpaidBill(db, row->integer(QStringLiteral("fw_id"))))
        return Outcome::failure(kHasBills);
    return Outcome::success();
}

// The editable columns only, amounts as Money and readings as numbers (the
// form hands texts for the readings); call after checkNumbers.
QVariantMap onlyEditable(const QVariantMap& values) {
    QVariantMap out;
    for (const QString& column : editableColumns())
        if (values.contains(column))
            out.insert(column, values.value(column));
    for (const QString& column : amountColumns())
        if (out.contains(column))
            out.insert(column, money(moneyOf(out.value(column))));
    for (const QString& column : readingColumns())
        if (out.contains(column))
            out.insert(column, out.value(column).toString().trimmed().toDouble());
    if (out.contains(QStringLiteral("jfdate")))
        out.insert(QStringLiteral("jfdate"), out.value(QStringLiteral("jfdate")).toInt());
    return out;
}

Outcome checkDates(const QVariantMap& values) {
    const QDate start = values.value(QStringLiteral("startdate")).toDate();
    const QDate end = values.value(QStringLiteral("enddate")).toDate();
    // The dates are compared only when both are in the edit and valid; a date left out is not
    // checked against the stored one.
    if (start.isValid() && end.isValid() && start > end)
        return Outcome::failure(kStartAfterEnd);
    return Outcome::success();
}

// The client of a current tenancy is the room's only linked client, and the
// room holds the tenancy's advance days and deposits.
void relinkCurrent(Database& db, const CsSettings& cs, const Row& stored, QVariantMap& values) {
    const qint64 roomId = stored.integer(QStringLiteral("fw_id"));
    const QString roomCode = stored.text(QStringLiteral("fw_code"));
    const QDate start = values.value(QStringLiteral("startdate")).toDate();
    // Every client linked to the room is unlinked first, so after linkClientToRoom the stored
    // client is the only one linked.
    db.exec(QStringLiteral("update baseinfo set expand8=0,js_man='' where flag=2 and expand8=?"),
            {roomId});
    tenancy::linkClientToRoom(db, stored.integer(QStringLiteral("kh_id")), roomId, roomCode, start);
    // Example: a stored tq_ts of null takes cs.rs from the settings, and a stored 5 stays 5.
    const QVariant advanceDays = stored.isNull(stored.indexOf(QStringLiteral("tq_ts")))
                                     ? QVariant(cs.rs)
                                     : QVariant(stored.integer(QStringLiteral("tq_ts")));
    values.insert(QStringLiteral("tq_ts"), advanceDays);
    std::array<Money, 4> deposits;
    // Deposits not in the edit keep their stored amounts, so the room's total covers all four.
    for (int i = 0; i < 4; ++i)
        deposits[i] = amountAfterSave(stored, values, kDeposits[i]);
    db.exec(QStringLiteral("update baseinfo set tq_ts=?,yj1=?,yj2=?,yj3=?,yj4=?,expand4=? "
                           "where flag=4 and id=?"),
            {advanceDays, money(deposits[0]), money(deposits[1]), money(deposits[2]),
             money(deposits[3]), RoomRecords::depositTotal(deposits), roomId});
    values.insert(QStringLiteral("cs_cb_date"), start);
    values.insert(QStringLiteral("dxze"),
                  util::chineseMoney(amountAfterSave(stored, values, QStringLiteral("hj"))));
}

void freeRoom(Database& db, qint64 roomId) {
    // The false literal differs between databases, so it is formatted into the SQL from the
    // dialect instead of being bound.
    db.exec(QStringLiteral("update baseinfo set expand10=%1,zjyxq=null where flag=4 and id=?")
                .arg(db.dialect().boolean(false)),
            {roomId});
    // The room's clients are unlinked, and its flag=14 rows with expand8 equal to the room id are
    // deleted.
    db.exec(QStringLiteral("update baseinfo set expand8=0 where flag=2 and expand8=?"), {roomId});
    db.exec(QStringLiteral("delete from baseinfo where expand8=? and flag=14"), {roomId});
}

} // namespace

Query searchQuery(Tenancies which, const QString& room, const QString& internalCode,
                  const QString& name) {
    // The three like::contains clauses take the three patterns in the same order: room against
    // fw_code, internalCode against fwcode, and name against zkhname. istrue is written as a
    // literal 1 or 0.
    return {kSelect +
                QStringLiteral(" where c.istrue=%1 and %2 and %3 and %4 order by c.bm_id")
                    .arg(which == Tenancies::Current ? QStringLiteral("1") : QStringLiteral("0"),
                         like::contains(QStringLiteral("c.fw_code")),
                         like::contains(QStringLiteral("c.fwcode")),
                         like::contains(QStringLiteral("c.zkhname"))),
            {like::pattern(room), like::pattern(internalCode), like::pattern(name)}};
}

Query allQuery() {
    return {kSelect + QStringLiteral(" where c.istrue=1 order by c.bm_id"), {}};
}

Query documentQuery(const QString& documentNumber) {
    return {kSelect + QStringLiteral(" where c.dj_h=?"), {documentNumber}};
}

const QStringList& editableColumns() {
    // The list is built once and holds the eight plain columns, then the amounts, then the
    // readings.
    static const QStringList columns = [] {
        QStringList c{"jfdate",    "startdate", "enddate", "zjyxq_zx",
                      "sflx_type", "kdrq",      "istrue",  "memo"};
        return c + amountColumns() + readingColumns();
    }();
    return columns;
}

const QStringList& amountColumns() {
    // The four deposits, the nine charges and hj, fourteen columns in all.
    static const QStringList columns = kDeposits + kCharges + QStringList{"hj"};
    return columns;
}

const QStringList& readingColumns() {
    static const QStringList columns{"rs", "ls", "df", "mq"};
    return columns;
}

Outcome checkNumbers(const QVariantMap& values) {
    // A column missing from values reads as an invalid variant and passes; the first failure is
    // returned.
    for (const QString& column : amountColumns())
        if (Outcome o = numberCheck(values.value(column), true); !o)
            return o;
    for (const QString& column : readingColumns())
        if (Outcome o = numberCheck(values.value(column), false); !o)
            return o;
    if (Outcome o = numberCheck(values.value(QStringLiteral("jfdate")), false); !o)
        return o;
    return Outcome::success();
}

void recomputeAmounts(QVariantMap& values, bool wholeUnits) {
    Money deposits;
    for (const QString& column : kDeposits)
        deposits += moneyOf(values.value(column));
    Money total = deposits;
    for (const QString& column : kCharges)
        total += moneyOf(values.value(column));
    // ysje is rounded from deposits plus charges, and yskye is ysje minus hj. Example: when ysje
    // comes out at 2520.40 and hj is 2500, yskye is 20.40.
    const Money due = Money::rounded(total.yuan(), wholeUnits);
    values.insert(QStringLiteral("sbyj"), money(deposits));
    values.insert(QStringLiteral("ysje"), money(due));
    values.insert(QStringLiteral("yskye"),
                  money(due - moneyOf(values.value(QStringLiteral("hj")))));
}

void amountsAfterEdit(const Row& stored, QVariantMap& values, bool wholeUnits) {
    // When any deposit or charge changed, every amount is filled in with its after-save value and
    // the totals are recomputed from them.
    if (anyDiffers(stored, values, kDeposits) || anyDiffers(stored, values, kCharges)) {
        for (const QString& column : amountColumns())
            values.insert(column, money(amountAfterSave(stored, values, column)));
        recomputeAmounts(values, wholeUnits);
        return;
    }
    // Otherwise unchanged amounts are dropped, so they are not written or logged. A changed hj
    // alone recomputes yskye from the stored ysje: a stored 2520.40 with hj 2400 gives 120.40.
    for (const QString& column : amountColumns())
        if (!differs(stored, values, column))
            values.remove(column);
    const QString received = QStringLiteral("hj");
    if (values.contains(received))
        values.insert(QStringLiteral("yskye"), money(stored.money(QStringLiteral("ysje")) -
                                                     moneyOf(values.value(received))));
}

Outcome mayEdit(Database& db, const Session& s, qint64 id) {
    if (Outcome o = guards::mayModifyOrDelete(s); !o)
        return o;
    try {
        // Reading the row can throw DbError, which is turned into the write-failure message.
        return editable(s, tenancy(db, id), kNothingToEdit);
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Outcome save(Database& db, const Session& s, const Clock& clock, const CsSettings& cs, qint64 id,
             QVariantMap values) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    // The numbers are checked on the raw values, before onlyEditable converts them and would turn
    // bad text into 0; the date check needs the converted values.
    if (Outcome o = checkNumbers(values); !o)
        return o;
    values = onlyEditable(values);
    if (Outcome o = checkDates(values); !o)
        return o;
    try {
        // The stored row is read inside the transaction, so the checks and the amounts use the row
        // the save changes.
        Transaction tx(db);
        const std::optional<Row> stored = tenancy(db, id);
        if (Outcome o = editable(s, stored, kNothingToEdit); !o)
            return o;
        amountsAfterEdit(*stored, values, cs.ismoney);
        // An edit that sets istrue to false skips relinkCurrent; without istrue in the edit the
        // stored flag decides.
        const bool current = values.contains(QStringLiteral("istrue"))
                                 ? values.value(QStringLiteral("istrue")).toBool()
                                 : stored->boolean(QStringLiteral("istrue"));
        if (current)
            relinkCurrent(db, cs, *stored, values);
        recordlog::save(db, s, clock,
                        {kTable, id, false, values, stored->text(QStringLiteral("fw_code")),
                         stored->text(QStringLiteral("zkhname"))});
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Outcome mayDelete(Database& db, const Session& s, qint64 id) {
    if (Outcome o = guards::mayModifyOrDelete(s); !o)
        return o;
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    try {
        return deletable(db, s, tenancy(db, id));
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Outcome remove(Database& db, const Session& s, const Clock& clock, qint64 id) {
    // This first check needs no database; deletable repeats it, along with the rest, on the row
    // read inside the transaction.
    if (Outcome o = guards::mayModifyOrDelete(s); !o)
        return o;
    try {
        Transaction tx(db);
        const std::optional<Row> stored = tenancy(db, id);
        if (Outcome o = deletable(db, s, stored); !o)
            return o;
        // The fw_code for the log is read before the room is freed, from the row read at the
        // start.
        recordlog::remove(db, s, clock, kTable, id, stored->text(QStringLiteral("fw_code")));
        // Only a current tenancy frees its room, using the stored fw_id.
        if (stored->boolean(QStringLiteral("istrue")))
            freeRoom(db, stored->integer(QStringLiteral("fw_id")));
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

} // namespace checkin_correction
