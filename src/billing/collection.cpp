/*
 * Builds the queries that list unpaid bills and carries out the edit, delete and collection of one
 * bill or a batch. Every write first checks the session's data right, then opens a Transaction,
 * re-reads the bill inside it and turns a DbError into dbWriteFailure's outcome. An edit lays the
 * normalised edits over the stored row, recomputes the totals through billAmounts and billTotals
 * and saves them with recordlog::save. A collection closes the bill with kCloseBill and moves the
 * room's balance and dates with kRoomPaid. Only when the paid-up date moves forward does it also
 * set the tenancy's payday, and collectMany carries each room's date from one payment to the next.
 */
#include "collection.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "guards.h"
#include "id_chunks.h"
#include "like_pattern.h"
#include "record_log.h"
#include "row.h"
#include "session.h"
#include "settings.h"
#include "util/money_words.h"

#include <QHash>
#include <QSet>

namespace collection {

namespace {

// Refusal used by collect and collectMany when the bill's fw_id matches no baseinfo row with
// flag=4.
const QString kRoomGone = QStringLiteral("该房号已经不存在，不能收费!");
// Base filter of every list and of unpaidBill: isover=0, which kCloseBill sets to true, so a
// collected bill drops out of all of them; callers append " and ..." clauses, then an order.
const QString kUnpaid = QStringLiteral("select * from cb where isover=0 and istrue=1");
const QString kOrder = QStringLiteral(" order by thismonth,bm_id");

// The order must match BillAmounts::utilities, because billAmounts reads these columns by index
// into that array.
const std::array<QString, 4>& utilityColumns() {
    static const std::array<QString, 4> columns = {"lsfy", "rsfy", "ydfy", "mqfy"};
    return columns;
}

// What "保存" may write besides the amounts; the rest is the settlement's.
const QStringList& editableColumns() {
    // Built once on first call: amountColumns() followed by the dates, new rent, arrears days,
    // remark and method. editedValues copies only these keys from the edits, so any other key a
    // caller sends is dropped.
    static const QStringList columns = [] {
        QStringList c = amountColumns();
        c << "cb_update"
          << "zjyxq"
          << "enddate"
          << "fwzj_new"
          << "qfday"
          << "memo"
          << "sflx_type";
        return c;
    }();
    return columns;
}

// Locked only when the trimmed cb_jsr names someone other than the current operator; an empty
// cb_jsr or the operator's own name leaves the bill open.
bool lockedByAnother(const Session& s, const Row& bill) {
    const QString owner = bill.text(QStringLiteral("cb_jsr")).trimmed();
    return !owner.isEmpty() && owner != s.operatorName;
}

// Gives none for a bill that has been collected or removed since it was listed, which the edit and
// delete paths report as kGone.
std::optional<Row> unpaidBill(Database& db, qint64 id) {
    return db.selectOne(kUnpaid + QStringLiteral(" and id=?"), {id});
}

// Compares as Money rather than doubles, so an edit of 12.5 against a stored 12.50 counts as
// unchanged. By this point normaliseEdits has already turned the edits into yuan numbers.
bool amountChanged(const Row& bill, const QVariantMap& edits) {
    for (const QString& column : amountColumns())
        if (edits.contains(column) &&
            Money::fromYuan(edits.value(column).toDouble()) != bill.money(column))
            return true;
    return false;
}

// The columns saveBill writes: the edits, the totals and the period they imply.
QVariantMap editedValues(const Row& bill, const QVariantMap& edits, const Settings& settings,
                         bool atTotal) {
    QVariantMap values;
    for (const QString& column : editableColumns())
        if (edits.contains(column))
            values.insert(column, edits.value(column));
    // The stored row with the edits laid over it, so the totals and the period see the new values
    // and fall back to the stored ones for anything not edited.
    QVariantMap merged;
    for (int i = 0; i < bill.columnCount(); ++i)
        merged.insert(bill.columnName(i), bill.valueAt(i));
    merged.insert(values);
    const Row row = Row::fromMap(merged);
    const BillTotals totals = billTotals(billAmounts(row), settings.cs.ismoney);
    values.insert(QStringLiteral("otherfy"), totals.utilities.yuan());
    values.insert(QStringLiteral("field11"), totals.rentAndFees.yuan());
    // otherfy and field11 are always rewritten, but the receivable stays as stored unless atTotal
    // or an edited amount forces the new total. ssje and its capitals follow the receivable either
    // way: a stored ysje of 480 with no amount edit gives an ssje of 480.
    Money receivable = row.money(QStringLiteral("ysje"));
    if (atTotal || amountChanged(bill, edits)) {
        receivable = totals.total;
        values.insert(QStringLiteral("zj"), receivable.yuan());
        values.insert(QStringLiteral("ysje"), receivable.yuan());
    }
    values.insert(QStringLiteral("ssje"), receivable.yuan());
    values.insert(QStringLiteral("dxze"), util::chineseMoney(receivable));
    // The period moves only when a period date was edited, and the other date comes from the
    // stored bill through the merged row. An emptied cb_update is null here, so billPeriod gives
    // none and the four period columns keep their stored values.
    if (edits.contains(QStringLiteral("cb_update")) || edits.contains(QStringLiteral("zjyxq"))) {
        if (const auto period = billPeriod(row.date(QStringLiteral("cb_update")),
                                           row.date(QStringLiteral("zjyxq")))) {
            values.insert(QStringLiteral("thismonth"), period->month);
            values.insert(QStringLiteral("cb_year"), period->year);
            values.insert(QStringLiteral("cb_month"), period->monthOfYear);
            values.insert(QStringLiteral("cb_thisdate"), period->provisionalEnd);
        }
    }
    return values;
}

// What the room takes over from a payment; a value left null keeps the
// room's own. A bill without a period end (a tenant paying by the day) leaves
// the room's dates as they are.
struct RoomAfterPayment {
    Money balance;      // yskye
    QVariant paidUntil; // zjyxq
    QVariant utilitiesUntil;
    QVariant rent; // expand5, on renewal
};

// The balance is always written. paidUntil is set only when later than the room's date,
// utilitiesUntil whenever the bill has one, and rent only when fwzj_new is non-zero. A room paid
// up to the end of June with a bill ending in May gives a null paidUntil, and kRoomPaid's coalesce
// keeps June.
RoomAfterPayment roomAfterPayment(const Row& bill, const QDate& roomPaidUntil, Money balance) {
    RoomAfterPayment room{balance, {}, {}, {}};
    // Only forward: an older bill collected after a newer one (another desk,
    // or a utilities-only bill of a tenant paying half a year ahead) would
    // otherwise show a paid-up tenant as behind.
    const QDate paidUntil = bill.date(QStringLiteral("zjyxq"));
    if (paidUntil.isValid() && (!roomPaidUntil.isValid() || paidUntil > roomPaidUntil))
        room.paidUntil = paidUntil;
    const QDate utilitiesUntil = bill.date(QStringLiteral("zjyxq_sd"));
    if (utilitiesUntil.isValid())
        room.utilitiesUntil = utilitiesUntil;
    const Money newRent = bill.money(QStringLiteral("fwzj_new"));
    if (!newRent.isZero())
        room.rent = newRent.yuan();
    return room;
}

// columns[i] is paired with texts[i], so texts needs at least as many entries as columns. Each
// pair adds one AND clause and one bound value, in the same order as their placeholders.
Query unpaidWithTexts(const QStringList& columns, const QStringList& texts) {
    Query q{kUnpaid, {}};
    for (int i = 0; i < columns.size(); ++i) {
        q.sql += QStringLiteral(" and ") + like::contains(columns[i]);
        q.values << like::pattern(texts[i]);
    }
    return q;
}

} // namespace

// Filters on room code and client name (lxr), ordered by settlement month, then bm_id.
Query listQuery(const QString& room, const QString& client) {
    Query q = unpaidWithTexts({QStringLiteral("fw_code"), QStringLiteral("lxr")}, {room, client});
    q.sql += kOrder;
    return q;
}

Query allQuery() {
    return {kUnpaid + kOrder, {}};
}

// WithAccount keeps clients whose baseinfo row (flag=2) has a non-empty expand19; WithoutAccount
// keeps those where it is empty, and coalesce makes a null count as empty.
Query bankQuery(Bank bank, const QString& room, const QString& internalCode) {
    Query q = unpaidWithTexts({QStringLiteral("fw_code"), QStringLiteral("fwcode")},
                              {room, internalCode});
    q.sql += QStringLiteral(" and lxr in (select name from baseinfo where flag=2 and "
                            "coalesce(expand19,'')%1'')")
                 .arg(bank == Bank::WithAccount ? QStringLiteral("<>") : QStringLiteral("="));
    q.sql += kOrder;
    return q;
}

// An empty building drops the glc filter. Either way the order is bm_id alone, without the month
// first as in the other lists.
Query buildingQuery(const QString& building) {
    if (building.isEmpty())
        return {kUnpaid + QStringLiteral(" order by bm_id"), {}};
    return {kUnpaid + QStringLiteral(" and glc=? order by bm_id"), {building}};
}

const QStringList& amountColumns() {
    // The order is fwzj, the billing fee columns, the four utilities, then znj, ft_sf, ft_df and
    // up_yskye. It is computed once and shared by every caller.
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("fwzj")};
        for (const QString& fee : billing::billFeeColumns())
            c << fee;
        for (const QString& u : utilityColumns())
            c << u;
        c << "znj"
          << "ft_sf"
          << "ft_df"
          << "up_yskye";
        return c;
    }();
    return columns;
}

BillAmounts billAmounts(const Row& bill) {
    BillAmounts a;
    a.rent = bill.money(QStringLiteral("fwzj"));
    for (std::size_t i = 0; i < billing::kFeeCount; ++i)
        a.fees[i] = bill.money(billing::billFeeColumns()[i]);
    for (std::size_t i = 0; i < 4; ++i)
        a.utilities[i] = bill.money(utilityColumns()[i]);
    a.lateFee = bill.money(QStringLiteral("znj"));
    a.sharedWater = bill.money(QStringLiteral("ft_sf"));
    a.sharedPower = bill.money(QStringLiteral("ft_df"));
    a.previousBalance = bill.money(QStringLiteral("up_yskye"));
    return a;
}

// Only the grand total is rounded; the two subtotals are exact. Rent 1000, fees 50 and utilities
// 123.45 with nothing else give rentAndFees 1050, utilities 123.45 and a total of 1173.45, or a
// whole-unit value when wholeUnits is set.
BillTotals billTotals(const BillAmounts& a, bool wholeUnits) {
    BillTotals t;
    for (Money u : a.utilities)
        t.utilities += u;
    t.rentAndFees = a.rent;
    for (Money f : a.fees)
        t.rentAndFees += f;
    const Money sum =
        t.rentAndFees + t.utilities + a.lateFee + a.sharedWater + a.sharedPower + a.previousBalance;
    t.total = Money::rounded(sum.yuan(), wholeUnits);
    return t;
}

// An invalid start gives none. A start on the 1st settles in the month before: a period starting
// on 1 March settles as February, one starting on 15 March as March. end is passed through as
// provisionalEnd.
std::optional<BillPeriod> billPeriod(const QDate& start, const QDate& end) {
    if (!start.isValid())
        return std::nullopt;
    const QDate settled = start.day() == 1 ? start.addMonths(-1) : start;
    return BillPeriod{settled.toString(QStringLiteral("yyyyMM")),
                      settled.toString(QStringLiteral("yyyy")),
                      settled.toString(QStringLiteral("MM")), end};
}

// A negative result means paid in advance: a receivable of 500 with 600 received leaves -100.
Money balanceAfter(Money receivable, Money received) {
    return receivable - received;
}

QString balanceChangedMessage(Money balanceNow) {
    return QStringLiteral("该房号的结余已被其他操作改为%1，请核对!").arg(balanceNow.toString());
}

// Days 1 to 28 are kept and 29 to 31 become 0, so a paid-up day of 15 gives 15 and a day of 30
// gives 0.
int paydayAfter(const QDate& paidUntil) {
    return paidUntil.day() < 29 ? paidUntil.day() : 0;
}

// A Money value passes through, text and null go to Money::parse, and anything else must convert
// to a double that Money::fits accepts. Otherwise the result is none, which normaliseEdits reports
// as kNotANumber.
std::optional<Money> amountOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    if (value.typeId() == QMetaType::QString || value.isNull())
        return Money::parse(value.toString());
    bool ok = false;
    const double yuan = value.toDouble(&ok);
    if (!ok || !Money::fits(yuan))
        return std::nullopt;
    return Money::fromYuan(yuan);
}

Outcome normaliseEdits(QVariantMap& edits) {
    // fwzj_new and ssje are normalised too, though they are not among the amounts that trigger new
    // totals.
    QStringList amounts = amountColumns();
    amounts << "fwzj_new"
            << "ssje";
    for (const QString& column : amounts) {
        if (!edits.contains(column))
            continue;
        const std::optional<Money> amount = amountOf(edits.value(column));
        if (!amount)
            return Outcome::failure(guards::kNotANumber);
        edits.insert(column, amount->yuan());
    }
    // A date that does not parse becomes null instead of failing the save; date keys that are
    // absent stay absent.
    for (const char* column : {"cb_update", "zjyxq", "enddate", "cldate"}) {
        const QString key = QLatin1String(column);
        if (edits.contains(key) && !Row::parseDate(edits.value(key)).isValid())
            edits.insert(key, QVariant()); // an emptied date box
    }
    return Outcome::success();
}

Outcome checkEdit(const Session& s, const Row* bill) {
    if (!bill)
        return Outcome::failure(kNothingToEdit);
    if (lockedByAnother(s, *bill))
        return Outcome::failure(kLocked);
    return Outcome::success();
}

Outcome checkDelete(const Session& s, const Row* bill) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    if (!bill)
        return Outcome::failure(kNothingToDelete);
    if (lockedByAnother(s, *bill))
        return Outcome::failure(kLockedDelete);
    return Outcome::success();
}

namespace {

// Edits are normalised before the transaction opens, so a bad number fails without any database
// call. The bill is re-read inside the transaction, so the lock check sees the current row.
Outcome saveEdited(Database& db, const Session& s, const Clock& clock, const Settings& settings,
                   qint64 billId, QVariantMap edits, bool atTotal) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    if (Outcome o = normaliseEdits(edits); !o)
        return o;
    try {
        Transaction tx(db);
        const std::optional<Row> bill = unpaidBill(db, billId);
        if (!bill)
            return Outcome::failure(kGone);
        if (Outcome o = checkEdit(s, &*bill); !o)
            return o;
        recordlog::save(db, s, clock,
                        {QStringLiteral("cb"), billId, false,
                         editedValues(*bill, edits, settings, atTotal),
                         bill->text(QStringLiteral("fw_code")), bill->text(QStringLiteral("lxr"))});
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

} // namespace

Outcome saveBill(Database& db, const Session& s, const Clock& clock, const Settings& settings,
                 qint64 billId, QVariantMap edits) {
    return saveEdited(db, s, clock, settings, billId, std::move(edits), false);
}

Outcome saveBillAtTotal(Database& db, const Session& s, const Clock& clock,
                        const Settings& settings, qint64 billId, QVariantMap edits) {
    return saveEdited(db, s, clock, settings, billId, std::move(edits), true);
}

// Only unpaid bills can be deleted here; a collected one fails as kGone. The log entry and the
// removal happen in the same transaction, which is committed at the end.
Outcome deleteBill(Database& db, const Session& s, const Clock& clock, qint64 billId) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    try {
        Transaction tx(db);
        const std::optional<Row> bill = unpaidBill(db, billId);
        if (!bill)
            return Outcome::failure(kGone);
        if (Outcome o = checkDelete(s, &*bill); !o)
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

namespace {

// The columns a payment reads, not the whole bill: a batch holds them all at once.
const QString kBill = QStringLiteral("select id,fw_id,fw_code,lxr,isover,ysje,zjyxq,zjyxq_sd,"
                                     "fwzj_new from cb where istrue=1 and id");
// Fixed column lists, so each is one kept statement for every payment.
const QString kCloseBill = QStringLiteral("update cb set ssje=?,yskye=?,cldate=?,sflx_type=?,"
                                          "memo=?,oprman_sf=?,isover=?,dxze=? where id=?");
// coalesce keeps the room's own value wherever roomAfterPayment left a null. yskye has no
// coalesce, so the room's balance is always replaced.
const QString kRoomPaid = QStringLiteral(
    "update baseinfo set yskye=?,zjyxq=coalesce(?,zjyxq),zjyxq_sd=coalesce(?,zjyxq_sd),"
    "expand5=coalesce(?,expand5) where flag=4 and id=?");
const QString kTenancyPayday =
    QStringLiteral("update client_into set jfdate=? where istrue=1 and fw_id=?");
// Like kBill, this ends at "id", so callers append "=?" for one row or " in (%1)" for idChunks.
const QString kRoomPaidUntil = QStringLiteral("select id,zjyxq from baseinfo where flag=4 and id");

// The checks of a payment on a bill, before anything is written.
Outcome checkPayable(const std::optional<Row>& bill) {
    // kBill filters on istrue but not isover, so the row is still found for a collected bill and
    // is refused here as kAlreadyCollected rather than kNoBill.
    if (!bill)
        return Outcome::failure(kNoBill);
    if (bill->boolean(QStringLiteral("isover")))
        return Outcome::failure(kAlreadyCollected);
    if (bill->text(QStringLiteral("fw_code")).trimmed().isEmpty())
        return Outcome::failure(kNoRoom);
    return Outcome::success();
}

// Writes one payment; returns the room's paid-up date it leaves.
QDate takePayment(Database& db, const Session& s, const Clock& clock, const Row& bill,
                  const QDate& roomPaidUntil, const Payment& payment, recordlog::LogBatch& log) {
    const qint64 billId = bill.integer(QStringLiteral("id"));
    const qint64 roomId = bill.integer(QStringLiteral("fw_id"));
    // The balance is judged against the receivable: after an undone
    // collection the received column still holds the old receipt.
    const Money balance = balanceAfter(bill.money(QStringLiteral("ysje")), payment.received);
    // cldate falls back to the clock's today when the payment has no valid date. isover becomes
    // true, which removes the bill from every kUnpaid list.
    db.exec(kCloseBill,
            {payment.received.yuan(), balance.yuan(),
             payment.date.isValid() ? payment.date : clock.today(), payment.method, payment.memo,
             s.operatorName, true, util::chineseMoney(payment.received), billId});
    const RoomAfterPayment room = roomAfterPayment(bill, roomPaidUntil, balance);
    db.exec(kRoomPaid,
            {room.balance.yuan(), room.paidUntil, room.utilitiesUntil, room.rent, roomId});
    log.add(recordlog::kChanged, bill.text(QStringLiteral("fw_code")).trimmed(),
            bill.text(QStringLiteral("lxr")));
    // When the paid-up date did not move, the date handed in is returned unchanged and the payday
    // is left alone.
    if (room.paidUntil.isNull())
        return roomPaidUntil;
    // The payday follows the room's paid-up day, so only a date that moved moves it.
    const QDate paidUntil = bill.date(QStringLiteral("zjyxq"));
    db.exec(kTenancyPayday, {paydayAfter(paidUntil), roomId});
    return paidUntil;
}

} // namespace

Outcome collect(Database& db, const Session& s, const Clock& clock, const Settings&, qint64 billId,
                const Payment& payment) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    try {
        Transaction tx(db);
        const std::optional<Row> bill = db.selectOne(kBill + QStringLiteral("=?"), {billId});
        if (Outcome o = checkPayable(bill); !o)
            return o;
        // room->date(1) below reads zjyxq, the second column of kRoomPaidUntil.
        const std::optional<Row> room = db.selectOne(kRoomPaidUntil + QStringLiteral("=?"),
                                                     {bill->integer(QStringLiteral("fw_id"))});
        if (!room)
            return Outcome::failure(kRoomGone);
        // The batch gathers takePayment's entries and is flushed before commit, inside the
        // transaction.
        recordlog::LogBatch log(db, s, clock);
        takePayment(db, s, clock, *bill, room->date(1), payment, log);
        log.flush();
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Outcome collectMany(Database& db, const Session& s, const Clock& clock, const Settings&,
                    const std::vector<BillPayment>& payments) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    try {
        Transaction tx(db);
        std::vector<qint64> billIds;
        for (const BillPayment& p : payments)
            billIds.push_back(p.billId);
        QHash<qint64, Row> bills;
        std::vector<qint64> roomIds;
        // All bills, then all their rooms, are read chunk by chunk instead of one query per
        // payment. A bill missing from the result is caught per payment by checkPayable.
        idChunks::select(db, kBill + QStringLiteral(" in (%1)"), billIds, [&](const Row& r) {
            bills.insert(r.integer(QStringLiteral("id")), r);
            roomIds.push_back(r.integer(QStringLiteral("fw_id")));
        });
        // Rooms by their paid-up date, kept current as payments move it.
        QHash<qint64, QDate> rooms;
        idChunks::select(db,
                         QStringLiteral("select id,zjyxq from baseinfo where +flag=4 and id in "
                                        "(%1)"),
                         roomIds, [&](const Row& r) { rooms.insert(r.integer(0), r.date(1)); });
        // Catches a bill id listed twice: its row was read before any payment, so its isover would
        // still say unpaid the second time.
        QSet<qint64> taken;
        recordlog::LogBatch log(db, s, clock);
        for (const BillPayment& p : payments) {
            const auto bill = bills.constFind(p.billId);
            const std::optional<Row> found =
                bill == bills.cend() ? std::nullopt : std::optional<Row>(*bill);
            Outcome o = taken.contains(p.billId) ? Outcome::failure(kAlreadyCollected)
                                                 : checkPayable(found);
            const qint64 roomId = found ? found->integer(QStringLiteral("fw_id")) : 0;
            if (o && !rooms.contains(roomId))
                o = Outcome::failure(kRoomGone);
            // The first refusal returns before commit, prefixed with the room code when the bill
            // was found, and nothing written in this call is committed.
            if (!o)
                return Outcome::failure(
                    (found ? found->text(QStringLiteral("fw_code")) + QStringLiteral(": ")
                           : QString()) +
                    o.message);
            // The room's entry becomes the date takePayment returns, so a later bill of the same
            // room is compared against the date the earlier one left.
            rooms.insert(roomId,
                         takePayment(db, s, clock, *found, rooms.value(roomId), p.payment, log));
            taken.insert(p.billId);
        }
        log.flush();
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

} // namespace collection
