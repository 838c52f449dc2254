/*
 * Works out a check-out. openCheckout reads the room's newest current tenancy and, when the tenant
 * has a bill, takes the previous readings from the newest one. settleMeters turns the final
 * readings into usage and charges, checkoutRefund nets everything against the deposits, and
 * checkoutRecord lays it all out as a tf row. confirmCheckout runs that chain again inside one
 * transaction, so the figures rest on the rows as they stand at that moment; it then frees the
 * room, logs and inserts the row.
 */
#include "checkout.h"

#include "clock.h"
#include "collection.h"
#include "database.h"
#include "db_failure.h"
#include "doc_numbers.h"
#include "guards.h"
#include "id_allocator.h"
#include "payment_cycle.h"
#include "record_log.h"
#include "room_occupancy.h"
#include "session.h"
#include "settings.h"
#include "util/money_words.h"

namespace tenancy {

namespace {

QString s(const char* name) {
    return QString::fromLatin1(name);
}

// The current tenancy with its room and client; the newest one should a
// room carry two.
QString tenancySql(const Dialect& d) {
    // Room rows are baseinfo flag 4 and client rows flag 2. The client join is a left join, so a
    // tenancy whose client row is gone still opens, with an empty phone. Ordering by id descending
    // with a one-row limit picks the newest tenancy when a room carries more than one.
    return QStringLiteral(
               "select a.id,a.kh_id,a.zkhname,a.jzlx,a.hth,a.jznum,a.sbyj,a.yj1,a.yj2,a.yj3,a.yj4,"
               "a.rs,a.ls,a.df,a.mq,b.expand5,b.yskye,b.expand18,b.expand11,b.expand12,"
               "b.z1,b.z2,b.z3,b.z4,b.z11,b.z21,b.z31,b.z41,b.zd1,b.zd2,b.zd3,b.zd4,"
               "b.bl1,b.bl2,b.bl3,b.bl4,c.expand4 as lxdh "
               "from client_into a join baseinfo b on b.id=a.fw_id and b.flag=4 "
               "left join baseinfo c on c.id=a.kh_id and c.flag=2 "
               "where a.istrue=%1 and a.fw_id=? order by a.id desc ")
               .arg(d.boolean(true)) +
           d.limit1();
}

// The addend and the minimum are read as integers, so any fraction stored in those columns is
// dropped; price and multiplier stay doubles.
void readRates(const Row& row, CheckoutBasis& basis) {
    for (std::size_t i = 0; i < kCheckoutMeters.size(); ++i) {
        const billing::MeterColumns& c = billing::meterColumns(kCheckoutMeters[i]);
        billing::MeterRates& rates = basis.rates[i];
        rates.price = row.number(c.price);
        rates.extra = static_cast<int>(row.integer(c.extra));
        rates.minimum = static_cast<int>(row.integer(c.minimum));
        rates.multiplier = row.number(c.multiplier);
    }
}

// Readings of a tenancy (rs, ls, df, mq) or of a bill, which name them alike.
Readings readingsOf(const Row& row) {
    Readings r{};
    for (std::size_t i = 0; i < kCheckoutMeters.size(); ++i)
        r[i] = row.number(billing::meterColumns(kCheckoutMeters[i]).reading);
    return r;
}

// The flat water amount is per resident, so it is multiplied here by jznum: 30 a month with 3
// residents gives 90 a month.
CheckoutBasis basisOf(const Row& row, const CheckoutRoom& room) {
    CheckoutBasis b;
    b.room = room;
    b.tenancyId = row.integer(s("id"));
    b.clientId = row.integer(s("kh_id"));
    b.tenant = row.text(s("zkhname"));
    b.phone = row.text(s("lxdh"));
    b.cycle = row.text(s("jzlx"));
    b.contract = row.text(s("hth"));
    b.residents = static_cast<int>(row.integer(s("jznum")));
    b.monthlyRent = row.money(s("expand5"));
    b.balance = row.money(s("yskye"));
    b.rentalKind = row.text(s("expand18"));
    b.flatWater = row.boolean(s("expand11"));
    b.flatWaterPerMonth = row.money(s("expand12")) * b.residents;
    readRates(row, b);
    for (std::size_t i = 0; i < b.deposits.size(); ++i)
        b.deposits[i] = row.money(checkoutDepositColumns()[i]);
    b.depositTotal = row.money(s("sbyj"));
    b.previous = readingsOf(row);
    return b;
}

// The tenant's newest bill of the room holds the readings the utilities were
// last settled at.
void applyLastBill(Database& db, CheckoutBasis& basis) {
    // Bills are matched by room and by the contact name lxr being the tenant's name, not by
    // tenancy id.
    const auto bill = db.selectOne(QStringLiteral("select rs,ls,df,mq,cbdatetime from cb "
                                                  "where fw_id=? and lxr=? order by id desc ") +
                                       db.dialect().limit1(),
                                   {basis.room.id, basis.tenant});
    // Without a bill, the check-in readings from the tenancy row stay as the previous ones and
    // lastReadingDate stays invalid.
    if (!bill)
        return;
    basis.previous = readingsOf(*bill);
    basis.lastReadingDate = bill->date(s("cbdatetime"));
}

MeterResult settleMeter(const CheckoutBasis& basis, std::size_t i, double final,
                        bool multipliersOn) {
    const billing::MeterRates& rates = basis.rates[i];
    MeterResult out;
    // Usage is rounded to two places before the minimum applies. For example, previous 100, final
    // 130, addend 2 and minimum 40 give 32, which is raised to 40.
    out.usage = roundTo2(final - basis.previous[i] + rates.extra);
    if (rates.minimum > out.usage)
        out.usage = rates.minimum;
    // Any other rental kind keeps a zero charge while its usage is still worked out. Price 3.5,
    // usage 40 and multiplier 1.2 switched on give a charge of 168.
    if (basis.rentalKind == kRentalKindHouse) {
        const double factor = multipliersOn ? rates.multiplier : 1.0;
        out.charge = Money::fromYuan(rates.price * out.usage * factor);
    }
    return out;
}

Money sum(const auto& amounts) {
    Money total;
    for (const Money& m : amounts)
        total += m;
    return total;
}

} // namespace

const std::array<CheckoutMeterColumns, 4>& checkoutMeterColumns() {
    static const std::array<CheckoutMeterColumns, 4> columns = {{
        {s("uprs"), s("rskd"), s("rsyl1"), s("rsfy")},
        {s("upls"), s("lskd"), s("lsyl1"), s("lsfy")},
        {s("upydl"), s("dbkd"), s("ydl1"), s("ydfy")},
        {s("upmqyl"), s("mqkd"), s("mqyl1"), s("mqfy")},
    }};
    return columns;
}

const std::array<QString, billing::kFeeCount>& checkoutFeeColumns() {
    return billing::billFeeColumns();
}

const std::array<QString, 4>& checkoutDepositColumns() {
    static const std::array<QString, 4> columns = {s("yj1"), s("yj2"), s("yj3"), s("yj4")};
    return columns;
}

std::optional<CheckoutRoom> checkoutRoomByCode(Database& db, const QString& code) {
    const auto row = db.selectOne(QStringLiteral("select id,code,expand30 from baseinfo "
                                                 "where flag=4 and code=? ") +
                                      db.dialect().limit1(),
                                  {code});
    if (!row)
        return std::nullopt;
    return CheckoutRoom{row->integer(0), row->text(1), row->text(2)};
}

QString notRentedMessage(const QString& roomCode) {
    return roomCode + QStringLiteral("房号") + QStringLiteral("还没出租，请核对!");
}

QString readingBackwardsMessage(billing::Meter meter, const FieldNames& names) {
    return names.meterName(billing::meterColumns(meter).nameIndex) +
           QStringLiteral("现刻度不能小于前刻度!");
}

OpenedCheckout openCheckout(Database& db, const CheckoutRoom& room) {
    const auto row = db.selectOne(tenancySql(db.dialect()), {room.id});
    if (!row)
        return {Outcome::failure(notRentedMessage(room.code)), {}};
    OpenedCheckout opened{Outcome::success(), basisOf(*row, room)};
    applyLastBill(db, opened.basis);
    return opened;
}

MeterSettlement settleMeters(const CheckoutBasis& basis, const Readings& finals, bool multipliersOn,
                             const FieldNames& names) {
    MeterSettlement out;
    for (std::size_t i = 0; i < kCheckoutMeters.size(); ++i) {
        // The loop stops at the first meter whose final reading is below its previous one; the
        // meters before it are already filled in and the rest stay zero.
        if (finals[i] < basis.previous[i]) {
            out.outcome = Outcome::failure(readingBackwardsMessage(kCheckoutMeters[i], names));
            return out;
        }
        out.meters[i] = settleMeter(basis, i, finals[i], multipliersOn);
    }
    // Flat-rate water overrides the cold water meter, index 1 in kCheckoutMeters. Its usage
    // becomes 0 and its charge the monthly amount times the cycle's months, e.g. 90 × 3 = 270.
    // When the cycle yields no month count, the charge from settleMeter stays.
    if (basis.flatWater) {
        MeterResult& cold = out.meters[1];
        cold.usage = 0;
        if (const auto months = billing::CycleMonths(basis.cycle))
            cold.charge = basis.flatWaterPerMonth * *months;
    }
    return out;
}

Money checkoutRefund(const RefundTerms& t, bool wholeUnits) {
    // The balance is subtracted because a positive room balance is owed by the tenant. Deposits
    // 1000, rent due 300, penalty 0, charges 150, balance 50 and fees 20 leave 480; a negative
    // result means the tenant pays.
    const Money total =
        t.deposits - t.rentDue - t.penalty - sum(t.charges) - t.balance - sum(t.fees);
    return Money::rounded(total.yuan(), wholeUnits);
}

QVariantMap checkoutRecord(const CheckoutBasis& basis, const CheckoutRequest& request,
                           const MeterSettlement& meters, const Session& session,
                           const Clock& clock, bool wholeUnits) {
    const QDate today = clock.today();
    // tfdate falls back to today when the request's date is invalid; kdr and sfr both record the
    // current operator.
    QVariantMap r{
        {s("cldate"), today},
        {s("tfdate"), request.date.isValid() ? request.date : today},
        {s("fw_id"), basis.room.id},
        {s("fw_code"), basis.room.code},
        {s("glc"), basis.room.office},
        {s("lxr"), basis.tenant},
        {s("lxdh"), basis.phone},
        {s("jzlx"), basis.cycle},
        {s("hth"), basis.contract},
        {s("fwzj"), QVariant::fromValue(basis.monthlyRent)},
        {s("yskye"), QVariant::fromValue(basis.balance)},
        {s("thfz"), QVariant::fromValue(request.rentDue)},
        {s("wyj"), QVariant::fromValue(request.penalty)},
        {s("sflx_type"), request.method},
        {s("memo"), request.memo},
        {s("kdr"), session.operatorName},
        {s("sfr"), session.operatorName},
    };
    // The terms start from the stored deposit total and the stored balance; confirmCheckout has
    // already refused if the shown balance differs.
    RefundTerms terms{basis.depositTotal, request.rentDue, request.penalty, {},
                      basis.balance,      request.fees};
    for (std::size_t i = 0; i < kCheckoutMeters.size(); ++i) {
        const CheckoutMeterColumns& c = checkoutMeterColumns()[i];
        // Typed charges replace all four computed ones, while usage is always the computed value.
        terms.charges[i] = request.charges ? (*request.charges)[i] : meters.meters[i].charge;
        r.insert(c.previous, basis.previous[i]);
        r.insert(c.final, request.finals[i]);
        r.insert(c.usage, meters.meters[i].usage);
        r.insert(c.charge, QVariant::fromValue(terms.charges[i]));
    }
    for (std::size_t i = 0; i < billing::kFeeCount; ++i)
        r.insert(checkoutFeeColumns()[i], QVariant::fromValue(request.fees[i]));
    // The four deposit columns come from the request when typed, else from the tenancy; yj is then
    // the typed sum, or else sbyj as stored.
    const Deposits deposits = request.deposits.value_or(basis.deposits);
    for (std::size_t i = 0; i < deposits.size(); ++i)
        r.insert(checkoutDepositColumns()[i], QVariant::fromValue(deposits[i]));
    if (request.deposits)
        terms.deposits = sum(*request.deposits);
    r.insert(s("yj"), QVariant::fromValue(terms.deposits));
    r.insert(s("tfje"), QVariant::fromValue(checkoutRefund(terms, wholeUnits)));
    return r;
}

CheckedOut confirmCheckout(Database& db, const Session& session, const Clock& clock,
                           const Settings& settings, const CheckoutRequest& request) {
    // The data right is checked before any database work, outside the transaction.
    if (Outcome o = guards::mayOperateData(session); !o)
        return {o};
    try {
        Transaction tx(db);
        const OpenedCheckout opened = openCheckout(db, request.room);
        if (!opened.outcome)
            return {opened.outcome};
        if (hasUnpaidBill(db, request.room.id))
            return {Outcome::failure(kUnpaidBillRefusal)};
        // The refund the form showed was worked out from this balance.
        if (request.shownBalance && *request.shownBalance != opened.basis.balance)
            return {Outcome::failure(collection::balanceChangedMessage(opened.basis.balance)), 0,
                    opened.basis.balance};
        const MeterSettlement meters =
            settleMeters(opened.basis, request.finals, settings.login.isSdbl, settings.fields);
        if (!meters.outcome)
            return {meters.outcome};
        QVariantMap record =
            checkoutRecord(opened.basis, request, meters, session, clock, settings.cs.ismoney);
        // The tf id is taken before the document number; a refusal from numbering returns without
        // commit.
        const qint64 id = nextId(db, QStringLiteral("tf"));
        const DocNumber number = nextDocNumber(db, DocKind::Checkout);
        if (!number.error.isEmpty())
            return {Outcome::failure(number.error)};
        record.insert(QStringLiteral("id"), id);
        if (number.number)
            record.insert(QStringLiteral("dj_h"), *number.number);
        // The room is vacated as of the check-out date written in the row, which need not be
        // today.
        vacateRoom(db, request.room.id, record.value(QStringLiteral("tfdate")).toDate(),
                   Vacating::CheckOut);
        record.insert(QStringLiteral("dxze"),
                      util::chineseMoney(record.value(QStringLiteral("tfje")).value<Money>()));
        recordlog::write(db, session, clock, kCheckoutTitle, request.room.code,
                         opened.basis.tenant);
        // The tf row is inserted last, after the room is vacated and the log is written; none of
        // it counts until commit succeeds.
        db.insert(QStringLiteral("tf"), record);
        tx.commit();
        return {Outcome::success(), id};
    } catch (const DbError& e) {
        // A database error anywhere inside the transaction becomes a failure outcome with id 0.
        return {dbWriteFailure(e)};
    }
}

} // namespace tenancy
