/*
 * Turns a month's meter readings of a let room into its cb bill row, and edits, locks and deletes
 * those bills while they are unpaid. saveNew, saveEdit, settleRoom and settleMany check the
 * operator's data right, open a Transaction and build a Tclass_ctr_CB engine and a SettleFacts
 * cache. New bills all go through insertReading, which runs checkNew, then computeAndDate, then
 * takes an id and document number from BillNumbers, then writes the record log and calls
 * facts.billAdded. Commit happens only after every step succeeds, and a DbError becomes
 * dbWriteFailure. prefill builds the starting row from the room and tenancy, and preview runs
 * computeAndDate on a copy that is never written.
 */
#include "settlement.h"

#include "clock.h"
#include "collection.h"
#include "database.h"
#include "db_failure.h"
#include "doc_numbers.h"
#include "due_dates.h"
#include "guards.h"
#include "id_allocator.h"
#include "payment_cycle.h"
#include "record_log.h"
#include "records.h"
#include "row.h"
#include "session.h"
#include "settings.h"
#include "settle_facts.h"
#include "util/money_words.h"

#include <algorithm>

namespace settlement {

namespace {

using billing::BillRow;

// Only baseinfo rows with flag=4 are found, so an id of any other kind of row gives nullopt.
std::optional<Row> roomRecord(Database& db, qint64 roomId) {
    return db.selectOne(QStringLiteral("select * from baseinfo where flag=4 and id=?"), {roomId});
}

// The settlement month of the bill from its year and month boxes; empty when
// they do not make a month.
QString billMonth(const BillRow& bill) {
    // Both boxes are trimmed before parsing. A non-number box, or a month such as 13, fails QDate
    // validity and gives the empty result that saveNew and preview refuse.
    bool yearOk = false;
    bool monthOk = false;
    const int year = bill.value(QStringLiteral("cb_year")).toString().trimmed().toInt(&yearOk);
    const int month = bill.value(QStringLiteral("cb_month")).toString().trimmed().toInt(&monthOk);
    if (!yearOk || !monthOk || !QDate(year, month, 1).isValid())
        return {};
    return QString::number(year) + billing::twoDigits(month);
}

QDate dateOf(const BillRow& bill, const QString& column) {
    return Row::parseDate(bill.value(column));
}

// An invalid date is stored as a null QVariant, so the column is written empty rather than holding
// an invalid QDate.
void putDate(BillRow& bill, const QString& column, const QDate& date) {
    bill.insert(column, date.isValid() ? QVariant(date) : QVariant());
}

// Every meter gets its current reading and its replaced flag. Only a replaced meter has its usage
// column overwritten with the typed usage; the others leave usage as it stands.
void applyReadings(BillRow& bill, const Readings& readings) {
    for (billing::Meter m : billing::kMeters) {
        const billing::MeterColumns& c = billing::meterColumns(m);
        const std::size_t i = billing::index(m);
        bill.insert(c.reading, readings.current[i]);
        bill.insert(c.replaced, readings.replacedUsage[i].has_value());
        if (readings.replacedUsage[i])
            bill.insert(c.usage, *readings.replacedUsage[i]);
    }
}

// The rent period end. A tenant paid beyond this month keeps the paid-up
// date; the period moves on a cycle only in a month rent is billed, so that a
// tenant read more often than they pay is billed again when their cycle ends.
QDate periodEnd(const QDate& paidUntil, const QString& month, const QDate& advanced, bool rentDue,
                bool qxcb) {
    // Month keys are yyyyMM strings, so string comparison orders them by month.
    const QString paidMonth = billing::monthKey(paidUntil);
    // Example: paid until a day in 202405 while settling 202404. The paid month is later, so
    // without qxcb the paid-up date stays.
    if (paidMonth > month && !qxcb)
        return paidUntil;
    // Example: paid month 202403 while settling 202404. The result is the advanced date if rent is
    // due this month, otherwise the paid-up date.
    if (paidMonth != month)
        return rentDue ? advanced : paidUntil;
    // Same month: the later of the two dates. An invalid advanced date falls back to paidUntil.
    return advanced.isValid() && advanced > paidUntil ? advanced : paidUntil;
}

// Where a reading comes from. A reading sheet keeps its period end on a
// payday of 1 and puts the escalated rent into the rent-and-fees total too.
enum class Source { Window, Sheet };

// Sums fwzj and every billFeeColumns column as Money and overwrites field11 with it. It is called
// after ApplyEscalatedRent, so an escalated fwzj is included in place of the engine's rentAndFees.
void putRentAndFees(BillRow& bill) {
    Money total = billing::moneyIn(bill, QStringLiteral("fwzj"));
    for (const QString& fee : billing::billFeeColumns())
        total += billing::moneyIn(bill, fee);
    bill.insert(QStringLiteral("field11"), total.yuan());
}

// Everything "保存" works out on the bill: the engine's amounts, then the
// reading date and the periods from the tenancy's payday.
Outcome computeAndDate(SettleFacts& facts, billing::Tclass_ctr_CB& engine, const Session& s,
                       const Settings& settings, BillRow& bill, qint64 roomId, const QString& month,
                       const Readings& readings, bool isNew, Source source = Source::Window) {
    // Readings go onto the bill before ComputeBill so the engine works from the typed values and
    // replaced-meter usages.
    applyReadings(bill, readings);
    // The shared electricity starts again at 0 and must not stay in the total.
    bill.insert(QStringLiteral("ft_df"), 0.0);

    // On failure the engine's message is returned at once and none of the dates below are set;
    // callers then write nothing.
    const billing::ComputeOutcome computed = engine.ComputeBill(bill, roomId, month);
    if (!computed.ok)
        return Outcome::failure(computed.message);
    // unpaidBill and collectedBill only find rows with istrue=1, so only a computed bill is
    // visible to them.
    bill.insert(QStringLiteral("iscb"), true);
    bill.insert(QStringLiteral("istrue"), true);

    const std::optional<Row> tenancy = facts.tenancy(roomId);
    if (!tenancy)
        return Outcome::failure(kNotLetPrefill);
    const QDate paidUntil = tenancy->date(QStringLiteral("yxq"));
    const int advanceDays = static_cast<int>(tenancy->integer(QStringLiteral("tq_ts")));
    const int payday = static_cast<int>(tenancy->integer(QStringLiteral("jfdate")));
    // This function fills oprman_cb with the operator further down, so an empty value means the
    // bill has not been through here before.
    const bool firstSave = bill.value(QStringLiteral("oprman_cb")).toString().trimmed().isEmpty();
    const QDate monthDate = billing::monthStart(month);

    // With a payday, the reading day is that payday in the bill's month. Without one, only a first
    // save moves cb_thisdate to the end of its month and uses the month's last day. A later save
    // with payday 0 keeps jfdate1 as stored.
    std::optional<int> readingDay;
    if (payday != 0) {
        readingDay = billing::Payday::fromDay(payday).dayIn(monthDate.year(), monthDate.month());
    } else if (firstSave) {
        const QDate end = dateOf(bill, QStringLiteral("cb_thisdate"));
        if (end.isValid())
            putDate(bill, QStringLiteral("cb_thisdate"),
                    QDate(end.year(), end.month(), end.daysInMonth()));
        readingDay = monthDate.daysInMonth();
    }
    // A new reading, or one moved to another month by saveEdit, shifts both previous dates one day
    // later. An invalid date stays invalid through addDays and is written empty.
    if (isNew) {
        putDate(bill, QStringLiteral("cb_update"),
                dateOf(bill, QStringLiteral("cb_update")).addDays(1));
        putDate(bill, QStringLiteral("up_cbdatetime"),
                dateOf(bill, QStringLiteral("up_cbdatetime")).addDays(1));
    }
    if (payday == 1 && firstSave && source == Source::Window)
        putDate(bill, QStringLiteral("cb_thisdate"),
                dateOf(bill, QStringLiteral("cb_thisdate")).addDays(-1));
    if (readingDay)
        bill.insert(QStringLiteral("jfdate1"), billing::twoDigits(*readingDay));
    // Clamped into the month. Example: jfdate1 of 31 in a 30-day month gives day 30, and an empty
    // or non-number jfdate1 (toInt gives 0) gives day 1.
    const int day = std::clamp(bill.value(QStringLiteral("jfdate1")).toString().toInt(), 1,
                               monthDate.daysInMonth());
    const QDate readingDate(monthDate.year(), monthDate.month(), day);
    putDate(bill, QStringLiteral("cbdatetime"), readingDate);

    // cb_month and thismonth are rewritten from `month`, so a bill moved by saveEdit carries its
    // new month.
    bill.insert(QStringLiteral("cb_month"), billing::twoDigits(monthDate.month()));
    bill.insert(QStringLiteral("thismonth"), month);
    bill.insert(QStringLiteral("oprman_cb"), s.operatorName);
    bill.insert(QStringLiteral("otherfy"), computed.utilities.yuan());
    bill.insert(QStringLiteral("field11"), computed.rentAndFees.yuan());

    const QString cycle = bill.value(QStringLiteral("jzlx")).toString();
    const billing::Payday day0 = billing::Payday::fromDay(payday);
    // The advanced date comes from the bill's jzlx cycle, the payday and the reading date.
    // periodEnd then decides whether zjyxq takes it.
    const QDate advanced = billing::AdvanceDueDate(cycle, day0, readingDate);
    putDate(bill, QStringLiteral("zjyxq"),
            periodEnd(paidUntil, month, advanced, computed.rentDue, settings.login.qxcb));
    // zjyxq_ys lies tq_ts days before zjyxq_sd. Example: with tq_ts 5 it is five days earlier, and
    // an invalid zjyxq_sd leaves both empty.
    const QDate utilitiesUntil = billing::NextMonthDueDate(day0, readingDate);
    putDate(bill, QStringLiteral("zjyxq_sd"), utilitiesUntil);
    putDate(bill, QStringLiteral("zjyxq_ys"),
            utilitiesUntil.isValid() ? utilitiesUntil.addDays(-advanceDays) : QDate());

    // The escalated rent replaces the rent only in a month rent is due.
    if (computed.rentDue)
        engine.ApplyEscalatedRent(bill, roomId, month);
    if (source == Source::Sheet)
        putRentAndFees(bill);
    // dxze is derived last, from ssje as it stands after the engine and escalation steps.
    bill.insert(QStringLiteral("dxze"),
                util::chineseMoney(Money::fromYuan(bill.value(QStringLiteral("ssje")).toDouble())));
    return Outcome::success();
}

// The checks of a new reading that read the database.
Outcome checkNew(SettleFacts& facts, qint64 roomId, const QString& month) {
    // The room must exist and have expand10 set, and there must be a tenancy; both failures give
    // kNotLet.
    const std::optional<Row> room = facts.room(roomId);
    if (!room || !room->boolean(QStringLiteral("expand10")))
        return Outcome::failure(kNotLet);
    const std::optional<Row> tenancy = facts.tenancy(roomId);
    if (!tenancy)
        return Outcome::failure(kNotLet);
    // Example: a tenancy starting in 202403 refuses any month key below "202403".
    if (month < billing::monthKey(tenancy->date(QStringLiteral("startdate"))))
        return Outcome::failure(kBeforeStart);
    // Even a paid bill counts: at check-out the final reading goes on the
    // check-out document instead.
    if (facts.hasBill(roomId, month))
        return Outcome::failure(kOncePerMonth);
    return Outcome::success();
}

// Ids and document numbers of new bills: one at a time, or a block taken at
// once by a run that writes all of its bills or none.
class BillNumbers {
public:
    // Holds the database reference only; until reserve is called, every take asks the database.
    explicit BillNumbers(Database& db) : db_(db) {}

    // Asks reserveIds for `count` ids and keeps the returned value as the first id. The next
    // document number is read once here; the takes that follow derive later numbers locally.
    void reserve(int count) {
        nextId_ = reserveIds(db_, QStringLiteral("cb"), count);
        left_ = count;
        doc_ = nextDocNumber(db_, DocKind::Charge);
        docIssued_ = false;
    }

    // Example: reserve(3) then three takes give ids nextId_, nextId_+1 and nextId_+2, with the
    // number read in reserve and the two after it. A fourth take goes back to the database for
    // both.
    std::pair<qint64, DocNumber> take() {
        if (left_ == 0)
            return {nextId(db_, QStringLiteral("cb")), nextDocNumber(db_, DocKind::Charge)};
        --left_;
        // The number after the one just issued, as reading it back would give.
        if (docIssued_ && doc_.number)
            doc_ = docNumberAfter(*doc_.number, docPrefix(DocKind::Charge));
        docIssued_ = true;
        return {nextId_++, doc_};
    }

private:
    Database& db_;
    qint64 nextId_ = 0;
    // Reserved ids not yet taken. Zero sends take to the database.
    int left_ = 0;
    DocNumber doc_;
    // False until doc_ has been handed out, so the first take after reserve returns the number
    // exactly as read.
    bool docIssued_ = false;
};

// `bill` is taken by value, so computeAndDate's changes never reach the caller's row. With
// batchLog the record joins the batch, which settleMany flushes. Otherwise it is saved at once
// with true, where saveEdit passes false for an existing bill.
Saved insertReading(Database& db, SettleFacts& facts, BillNumbers& numbers,
                    billing::Tclass_ctr_CB& engine, const Session& s, const Clock& clock,
                    const Settings& settings, BillRow bill, const Readings& readings,
                    recordlog::LogBatch* batchLog = nullptr, Source source = Source::Window) {
    const qint64 roomId = bill.value(QStringLiteral("fw_id")).toLongLong();
    const QString month = billMonth(bill);
    if (Outcome o = checkNew(facts, roomId, month); !o)
        return {o, 0};
    if (Outcome o =
            computeAndDate(facts, engine, s, settings, bill, roomId, month, readings, true, source);
        !o)
        return {o, 0};
    // Ids and numbers are taken only after both checks pass, so a refused reading draws none.
    const auto [id, number] = numbers.take();
    bill.insert(QStringLiteral("id"), id);
    if (number.number)
        bill.insert(QStringLiteral("dj_h"), *number.number);
    const QString code = bill.value(QStringLiteral("fw_code")).toString();
    const QString name = bill.value(QStringLiteral("lxr")).toString();
    if (batchLog)
        recordlog::insertRecordInBatch(s, QStringLiteral("cb"), id, bill, code, name, *batchLog);
    else
        recordlog::save(db, s, clock, {QStringLiteral("cb"), id, true, bill.toMap(), code, name});
    // A later checkNew on the same SettleFacts sees this bill, so a batch refuses a second bill
    // for the same room and month.
    facts.billAdded(roomId, month);
    return {Outcome::success(), id};
}

// A blank or whitespace-only cb_jsr counts as unlocked, and the operator's own lock never blocks
// them.
bool lockedByAnother(const Session& s, const Row& bill) {
    const QString owner = bill.text(QStringLiteral("cb_jsr")).trimmed();
    return !owner.isEmpty() && owner != s.operatorName;
}

// Only unpaid (isover=0), computed (istrue=1) bills are found. Any other id gives nullopt, which
// checkEdit reports as kGone.
std::optional<Row> unpaidBill(Database& db, qint64 id) {
    return db.selectOne(QStringLiteral("select * from cb where isover=0 and istrue=1 and id=?"),
                        {id});
}

// Refusals come in order: no room, invalid month, no tenancy, empty jzlx, then an engine prefill
// failure.
Prefilled prefill(SettleFacts& facts, billing::Tclass_ctr_CB& engine, const Clock& clock,
                  qint64 roomId, const QString& month) {
    const std::optional<Row> room = facts.room(roomId);
    if (!room)
        return {Outcome::failure(kNoRoom), {}};
    if (!billing::monthStart(month).isValid())
        return {Outcome::failure(kNoMonth), {}};
    const std::optional<Row> tenancy = facts.tenancy(roomId);
    if (!tenancy)
        return {Outcome::failure(kNotLetPrefill), {}};
    const QString cycle = tenancy->text(QStringLiteral("jzlx")).trimmed();
    if (cycle.isEmpty())
        return {Outcome::failure(kNoCycle), {}};

    BillRow bill{{QStringLiteral("cb_year"), month.left(4)},
                 {QStringLiteral("cb_month"), month.right(2)},
                 {QStringLiteral("cbdatetime"), clock.today()},
                 {QStringLiteral("fw_id"), roomId},
                 {QStringLiteral("fw_code"), room->text(QStringLiteral("code"))},
                 {QStringLiteral("fwcode"), room->text(QStringLiteral("dxze"))},
                 {QStringLiteral("glc"), room->text(QStringLiteral("expand30"))},
                 {QStringLiteral("zsb"), room->text(QStringLiteral("expand6"))},
                 {QStringLiteral("zdb"), room->text(QStringLiteral("zdb"))},
                 {QStringLiteral("kh_id"), tenancy->integer(QStringLiteral("kh_id"))},
                 {QStringLiteral("jfdate"), tenancy->integer(QStringLiteral("jfdate"))},
                 {QStringLiteral("zfdate"), tenancy->date(QStringLiteral("startdate"))},
                 {QStringLiteral("jzlx"), cycle},
                 {QStringLiteral("lxr"), tenancy->text(QStringLiteral("zkhname"))}};
    // Every meter starts as not replaced; applyReadings sets the real flags at save.
    for (billing::Meter m : billing::kMeters)
        bill.insert(billing::meterColumns(m).replaced, false);
    // A failed engine prefill is reported with the same message as an invalid month.
    if (!engine.PrefillReading(bill, month, roomId, tenancy->text(QStringLiteral("zkhname")), cycle,
                               QString::number(tenancy->integer(QStringLiteral("jfdate")))))
        return {Outcome::failure(kNoMonth), {}};
    return {Outcome::success(), bill};
}

// The readings a reading of its own would leave: the previous ones, no usage.
Readings unchangedReadings(const BillRow& bill) {
    // replacedUsage stays empty, so applyReadings clears every replaced flag.
    Readings readings;
    for (billing::Meter m : billing::kMeters)
        readings.current[billing::index(m)] =
            billing::numberIn(bill, billing::meterColumns(m).previous);
    return readings;
}

} // namespace

// Builds a fresh engine and facts for this one call, without a transaction or any write.
Prefilled newReading(Database& db, const Settings& settings, const Clock& clock, qint64 roomId,
                     const QString& month) {
    billing::Tclass_ctr_CB engine(db, settings);
    SettleFacts facts(db);
    return prefill(facts, engine, clock, roomId, month);
}

// The room and month are checked before the transaction opens. The commit happens only when
// insertReading succeeds.
Saved saveNew(Database& db, const Session& s, const Clock& clock, const Settings& settings,
              billing::BillRow bill, const Readings& readings) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return {o, 0};
    if (bill.value(QStringLiteral("fw_id")).toLongLong() == 0)
        return {Outcome::failure(kNoRoom), 0};
    if (billMonth(bill).isEmpty())
        return {Outcome::failure(kNoMonth), 0};
    try {
        Transaction tx(db);
        billing::Tclass_ctr_CB engine(db, settings);
        SettleFacts facts(db);
        BillNumbers numbers(db);
        Saved saved = insertReading(db, facts, numbers, engine, s, clock, settings, std::move(bill),
                                    readings);
        if (saved.outcome)
            tx.commit();
        return saved;
    } catch (const DbError& e) {
        return {dbWriteFailure(e), 0};
    }
}

// The stored bill is read inside the transaction. An empty `month` keeps the stored month.
Saved saveEdit(Database& db, const Session& s, const Clock& clock, const Settings& settings,
               qint64 billId, const Readings& readings, const QString& month) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return {o, 0};
    try {
        Transaction tx(db);
        const std::optional<Row> stored = unpaidBill(db, billId);
        if (Outcome o = checkEdit(s, stored ? &*stored : nullptr); !o)
            return {o, 0};
        // checkEdit refuses a missing bill, so `stored` holds a value here.
        BillRow bill = billOf(*stored);
        billing::Tclass_ctr_CB engine(db, settings);
        const QString storedMonth = billMonth(bill);
        const QString target = month.isEmpty() ? storedMonth : month;
        if (target.isEmpty() || !billing::monthStart(target).isValid())
            return {Outcome::failure(kNoMonth), 0};
        const qint64 roomId = bill.value(QStringLiteral("fw_id")).toLongLong();
        SettleFacts facts(db);
        const bool moved = target != storedMonth;
        // A moved reading passes the new-reading checks for the target month. It is then rebuilt
        // from prefill, which drops the stored row's values, and is dated as new.
        if (moved) {
            if (Outcome o = checkNew(facts, roomId, target); !o)
                return {o, 0};
            Prefilled prefilled = prefill(facts, engine, clock, roomId, target);
            if (!prefilled.outcome)
                return {prefilled.outcome, 0};
            bill = std::move(prefilled.bill);
        }
        if (Outcome o =
                computeAndDate(facts, engine, s, settings, bill, roomId, target, readings, moved);
            !o)
            return {o, 0};
        // The id is dropped from the map because billId names the row being saved.
        bill.remove(QStringLiteral("id"));
        recordlog::save(db, s, clock,
                        {QStringLiteral("cb"), billId, false, bill.toMap(),
                         stored->text(QStringLiteral("fw_code")),
                         bill.value(QStringLiteral("lxr")).toString()});
        tx.commit();
        return {Outcome::success(), billId};
    } catch (const DbError& e) {
        return {dbWriteFailure(e), 0};
    }
}

// Copies every column by name, in the stored row's order.
BillRow billOf(const Row& stored) {
    BillRow bill;
    for (int i = 0; i < stored.columnCount(); ++i)
        bill.insert(stored.columnName(i), stored.valueAt(i));
    return bill;
}

// fees sums every billFeeColumns column; total is zj as stored, not recomputed.
Amounts amountsOf(const Row& bill) {
    Amounts a;
    a.rent = bill.money(QStringLiteral("fwzj"));
    for (const QString& fee : billing::billFeeColumns())
        a.fees += bill.money(fee);
    a.utilities = bill.money(QStringLiteral("otherfy"));
    a.previousBalance = bill.money(QStringLiteral("up_yskye"));
    a.total = bill.money(QStringLiteral("zj"));
    return a;
}

// Works on a copy with no transaction, so nothing is committed. A bill without an id is dated as
// new. A missing room or month both report kNoRoom.
Preview preview(Database& db, const Session& s, const Settings& settings,
                const billing::BillRow& bill, const Readings& readings) {
    BillRow draft = bill;
    const qint64 roomId = draft.value(QStringLiteral("fw_id")).toLongLong();
    const QString month = billMonth(draft);
    if (roomId == 0 || month.isEmpty())
        return {Outcome::failure(kNoRoom), {}};
    try {
        billing::Tclass_ctr_CB engine(db, settings);
        SettleFacts facts(db);
        const bool isNew = !draft.contains(QStringLiteral("id"));
        if (Outcome o =
                computeAndDate(facts, engine, s, settings, draft, roomId, month, readings, isNew);
            !o)
            return {o, {}};
        return {Outcome::success(), amountsOf(billing::rowOf(draft))};
    } catch (const DbError& e) {
        return {dbWriteFailure(e), {}};
    }
}

// Checks in order: the bill exists, no other operator's lock, then no other operator's audit.
Outcome checkEdit(const Session& s, const Row* bill) {
    if (!bill)
        return Outcome::failure(collection::kGone);
    if (lockedByAnother(s, *bill))
        return Outcome::failure(collection::kLocked);
    return guards::notAuditedByAnother(s, bill->text(QStringLiteral("js_man")));
}

// A lock by another operator is reported with kLockedDelete before checkEdit runs. A null bill
// falls through to checkEdit's kGone.
Outcome checkDelete(const Session& s, const Row* bill) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    if (bill && lockedByAnother(s, *bill))
        return Outcome::failure(collection::kLockedDelete);
    return checkEdit(s, bill);
}

// The log entry is written from the bill read in the same transaction, before the row is removed.
Outcome deleteReading(Database& db, const Session& s, const Clock& clock, qint64 billId) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    try {
        Transaction tx(db);
        const std::optional<Row> bill = unpaidBill(db, billId);
        if (Outcome o = checkDelete(s, bill ? &*bill : nullptr); !o)
            return o;
        recordlog::write(db, s, clock, recordlog::kDeleted, bill->text(QStringLiteral("fw_code")),
                         bill->text(QStringLiteral("lxr")));
        recordlog::removeWhere(db, QStringLiteral("cb"), QStringLiteral("id=?"), {billId});
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

// Each update touches only an unpaid bill that is unlocked or already held by this operator, so
// other operators' locks stay. kLocked is returned whether or not any row changed.
Outcome lockAll(Database& db, const Session& s, const Clock& clock,
                const std::vector<qint64>& billIds) {
    Q_UNUSED(clock);
    try {
        Transaction tx(db);
        for (qint64 id : billIds)
            db.exec(QStringLiteral("update cb set cb_jsr=? where id=? and isover=0 and "
                                   "(cb_jsr is null or trim(cb_jsr)='' or cb_jsr=?)"),
                    {s.operatorName, id, s.operatorName});
        tx.commit();
        return Outcome::success(kLocked);
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

// Empty when the room is not found, or when monthKey of its zjyxq is empty.
QString paidUpMonth(Database& db, qint64 roomId) {
    const std::optional<Row> room = roomRecord(db, roomId);
    return room ? billing::monthKey(room->date(QStringLiteral("zjyxq"))) : QString();
}

// Only a paid (isover=1), computed bill of that month counts; its id is column 0 of the select.
std::optional<qint64> collectedBill(Database& db, qint64 roomId, const QString& month) {
    const std::optional<Row> paid = db.selectOne(
        QStringLiteral("select id from cb where isover=1 and istrue=1 and thismonth=? and fw_id=?"),
        {month, roomId});
    return paid ? std::optional<qint64>(paid->integer(0)) : std::nullopt;
}

// The month settled is the one the room's zjyxq falls in, not a month the caller chooses.
RoomSettled settleRoom(Database& db, const Session& s, const Clock& clock, const Settings& settings,
                       qint64 roomId, const Readings& readings) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return {o};
    try {
        Transaction tx(db);
        const std::optional<Row> room = roomRecord(db, roomId);
        if (!room)
            return {Outcome::failure(kNoRoom)};
        if (!room->boolean(QStringLiteral("expand10")))
            return {
                Outcome::failure(room->text(QStringLiteral("code")) +
                                 QStringLiteral("房号还没出租，不能结算租金水电费用，请核对！"))};
        const QString month = billing::monthKey(room->date(QStringLiteral("zjyxq")));
        if (month.isEmpty())
            return {Outcome::failure(kNoMonth)};
        // An unfinished bill of the month gives way to the new one, unless
        // another operator holds it.
        for (const Row& unfinished : db.select(
                 QStringLiteral("select * from cb where isover=0 and thismonth=? and fw_id=?"),
                 {month, roomId}))
            if (Outcome o = checkEdit(s, &unfinished); !o)
                return {o};
        // Every unfinished bill of the month is removed once checkEdit has passed them all, so the
        // new bill can be inserted without checkNew refusing it.
        recordlog::removeWhere(db, QStringLiteral("cb"),
                               QStringLiteral("isover=0 and thismonth=? and fw_id=?"),
                               {month, roomId});
        // After that removal any computed bill left for the month is a finished one. The commit
        // keeps the removal, and that bill's id comes back with alreadyPaid.
        if (const std::optional<Row> paid = db.selectOne(
                QStringLiteral("select id from cb where istrue=1 and thismonth=? and fw_id=?"),
                {month, roomId})) {
            tx.commit();
            return {Outcome::success(), paid->integer(0), true};
        }
        billing::Tclass_ctr_CB engine(db, settings);
        SettleFacts facts(db);
        BillNumbers numbers(db);
        Prefilled prefilled = prefill(facts, engine, clock, roomId, month);
        if (!prefilled.outcome)
            return {prefilled.outcome};
        // cldate is set to today only for bills settled from the room list.
        prefilled.bill.insert(QStringLiteral("cldate"), clock.today());
        const Saved saved = insertReading(db, facts, numbers, engine, s, clock, settings,
                                          std::move(prefilled.bill), readings);
        if (!saved.outcome)
            return {saved.outcome};
        tx.commit();
        return {Outcome::success(), saved.id};
    } catch (const DbError& e) {
        return {dbWriteFailure(e)};
    }
}

// Both caches read all rooms at once, and numbers are reserved for every room, before the first
// bill.
ManySettled settleMany(Database& db, const Session& s, const Clock& clock, const Settings& settings,
                       const QString& month, const std::vector<RoomReading>& rooms) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return {o, {}};
    if (!billing::monthStart(month).isValid())
        return {Outcome::failure(kNoMonth), {}};
    try {
        Transaction tx(db);
        billing::Tclass_ctr_CB engine(db, settings);
        std::vector<qint64> roomIds;
        for (const RoomReading& r : rooms)
            roomIds.push_back(r.roomId);
        engine.readAhead(roomIds);
        SettleFacts facts(db);
        facts.readAhead(roomIds, month);
        BillNumbers numbers(db);
        numbers.reserve(static_cast<int>(rooms.size()));
        // The batch is all or nothing, so the bills need no savepoint each.
        recordlog::LogBatch log(db, s, clock);
        std::vector<qint64> written;
        for (const RoomReading& r : rooms) {
            // Looks up the room code only when a room is refused and names it in the message. The
            // early return leaves the transaction uncommitted.
            const auto refused = [&](const Outcome& o) {
                const QString code = db.scalar(QStringLiteral("select code from baseinfo where "
                                                              "id=?"),
                                               {r.roomId})
                                         .toString();
                return ManySettled{Outcome::failure(code + QStringLiteral(": ") + o.message), {}};
            };
            Prefilled prefilled = prefill(facts, engine, clock, r.roomId, month);
            if (!prefilled.outcome)
                return refused(prefilled.outcome);
            // A room without readings keeps its previous readings and uses nothing.
            const Readings readings = r.readings ? *r.readings : unchangedReadings(prefilled.bill);
            const Saved saved = insertReading(db, facts, numbers, engine, s, clock, settings,
                                              std::move(prefilled.bill), readings, &log);
            if (!saved.outcome)
                return refused(saved.outcome);
            written.push_back(saved.id);
        }
        // The batched log is flushed before the commit so its rows join the same transaction.
        log.flush();
        tx.commit();
        return {Outcome::success(), written};
    } catch (const DbError& e) {
        return {dbWriteFailure(e), {}};
    }
}

// Engine and facts live as long as the batch, so readAhead's cached rows serve every settle call.
SheetBatch::SheetBatch(Database& db, const Session& s, const Clock& clock, const Settings& settings)
    : db_(db), session_(s), clock_(clock), settings_(settings),
      engine_(std::make_unique<billing::Tclass_ctr_CB>(db, settings)),
      facts_(std::make_unique<SettleFacts>(db)) {}

SheetBatch::~SheetBatch() = default;

void SheetBatch::readAhead(const std::vector<qint64>& roomIds) {
    engine_->readAhead(roomIds);
    // Read ahead for every month (empty month key), since each settle call names its own month.
    facts_->readAhead(roomIds, QString());
}

// The sheet's previous readings overwrite the prefilled ones before the bill is computed.
Saved SheetBatch::settle(qint64 roomId, const QString& month, const std::array<double, 4>& previous,
                         const Readings& readings) {
    Prefilled prefilled = prefill(*facts_, *engine_, clock_, roomId, month);
    if (!prefilled.outcome)
        return {prefilled.outcome, 0};
    for (billing::Meter m : billing::kMeters)
        prefilled.bill.insert(billing::meterColumns(m).previous, previous[billing::index(m)]);
    // Each line has its own Transaction, committed only on success, so a refused room leaves the
    // other lines' bills in place.
    Transaction line(db_);
    // A fresh BillNumbers with no reserve, so this line's id and document number come straight
    // from the database.
    BillNumbers numbers(db_);
    Saved saved = insertReading(db_, *facts_, numbers, *engine_, session_, clock_, settings_,
                                std::move(prefilled.bill), readings, nullptr, Source::Sheet);
    if (saved.outcome)
        line.commit();
    return saved;
}

} // namespace settlement
