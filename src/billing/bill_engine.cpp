/*
 * Fills a cb bill row for one room and one month. PrefillReading seeds the previous readings, the
 * opening balance and the period dates. ComputeBill then works out rent, fee items, meter charges
 * and totals from the room's current lease, and writes them into the same BillRow. Room, tenancy,
 * client and step rows all come through BillingReads, and readAhead can load them for a batch of
 * rooms first. The three total columns zj, ysje and ssje always receive the same rounded value
 * through writeTotals. When the isDz switch is on, EscalatedBillRent and ApplyEscalatedRent
 * replace the flat rent and recompute the total from the bill's own columns.
 */
#include "bill_engine.h"

#include "bill_rent.h"
#include "billing_reads.h"
#include "due_dates.h"
#include "meter_charge.h"
#include "payment_cycle.h"
#include "records.h"

namespace billing {

namespace {

// The amounts of the bill total the engine works out: rent, previous
// balance, fees and the meters' charges.
const QStringList& ownAmountColumns() {
    // Built once, on first use: rent, previous balance, each fee column, then each meter's charge
    // column in kMeters order.
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("fwzj"), QStringLiteral("up_yskye")};
        for (const QString& fee : billFeeColumns())
            c << fee;
        for (Meter m : kMeters)
            c << meterColumns(m).charge;
        return c;
    }();
    return columns;
}

// The other amounts of the total: the late fee and the shared charges are 0
// on a new bill; a bill edited or reopened keeps them in its total.
const QStringList& otherAmountColumns() {
    static const QStringList columns = {QStringLiteral("znj"), QStringLiteral("ft_sf"),
                                        QStringLiteral("ft_df")};
    return columns;
}

void putMoney(BillRow& bill, const QString& column, Money amount) {
    bill.insert(column, amount.yuan());
}

// A date that is not there is stored as null, not as an empty text.
void putDate(BillRow& bill, const QString& column, QDate date) {
    bill.insert(column, date.isValid() ? QVariant(date) : QVariant());
}

// Residents times the amount per resident; for a reading that covers a whole
// cycle (meters not read every month) times the cycle's months.
Money sharedColdWater(const RoomRates& room, const TenancyTerms& tenancy,
                      const Settings& settings) {
    // No shared water when the room does not share cold water, or when the tenancy excludes the
    // cold-water meter.
    if (!room.sharedColdWater || tenancy.excluded[index(Meter::ColdWater)])
        return {};
    const Money perReading = room.coldWaterPerResident * tenancy.residents;
    // With iscb set, one reading's share is returned. Otherwise the share is multiplied by the
    // cycle's months: 3 residents at 5 each on a 3-month cycle give 15 × 3 = 45. A cycle that does
    // not parse gives 0.
    if (settings.cs.iscb)
        return perReading;
    return perReading * CycleMonths(tenancy.cycle).value_or(0);
}

// The room's fee items on this bill: every month when they travel with the
// utilities, otherwise N months' worth in the month rent is due.
Fees billFees(const RoomRates& room, const QString& cycle, bool rentDue, const Settings& settings) {
    Fees fees{};
    // A cycle that does not parse counts as 0 months, which zeroes the fees when they are billed
    // per cycle.
    const int months = CycleMonths(cycle).value_or(0);
    for (std::size_t i = 0; i < kFeeCount; ++i) {
        // Example of the per-cycle branch: on a 3-month cycle, a fee of 20 becomes 60 in the month
        // rent is due and 0 in the other months.
        if (settings.login.fyxSf)
            fees[i] = room.fees[i];
        else
            fees[i] = rentDue ? room.fees[i] * months : Money();
    }
    return fees;
}

// What the operator or the caller typed for the meter.
MeterReading meterReading(const BillRow& bill, Meter meter) {
    const MeterColumns& c = meterColumns(meter);
    return {numberIn(bill, c.reading), numberIn(bill, c.previous), numberIn(bill, c.usage),
            booleanIn(bill, c.replaced)};
}

void clearMeter(BillRow& bill, Meter meter) {
    const MeterColumns& c = meterColumns(meter);
    // An excluded meter gets its previous reading, usage, reading and charge set to zero. Its
    // price column is left as it was.
    bill.insert(c.previous, 0.0);
    bill.insert(c.usage, 0.0);
    bill.insert(c.reading, 0.0);
    bill.insert(c.charge, 0.0);
}

void writeMeter(BillRow& bill, Meter meter, const MeterCharge& charge, const MeterRates& rates,
                bool shared) {
    const MeterColumns& c = meterColumns(meter);
    bill.insert(c.usage, charge.usage);
    // The unit price is recorded only when no shared cold-water amount went into the charge.
    if (!shared)
        bill.insert(c.billPrice, rates.price);
    putMoney(bill, c.charge, charge.charge);
    // Only electricity writes extraUnits, into zjdf.
    if (meter == Meter::Electricity)
        bill.insert(QStringLiteral("zjdf"), charge.extraUnits);
}

} // namespace

// The current tenancy of a room with the room itself; values of a missing
// tenancy or room read as 0 or empty. Rent, fees, the shared water and the
// tenant come from a complete lease only: one with a client and a room record
// proper.
struct Tclass_ctr_CB::Lease {
    bool complete = false;
    TenancyTerms tenancy;
    RoomRates room;
    // An incomplete lease reads through these accessors as an empty room and tenancy. The members
    // themselves still hold whatever rows were read, and ComputeBill uses them directly for the
    // cycle, end date, order, contract, rent, meters and balance.
    const RoomRates& billedRoom() const { return complete ? room : kNoRoom; }
    const TenancyTerms& billedTenancy() const { return complete ? tenancy : kNoTenancy; }

    // Shared default instances, so the accessors can return a reference in both cases.
    static inline const RoomRates kNoRoom{};
    static inline const TenancyTerms kNoTenancy{};
};

Tclass_ctr_CB::Tclass_ctr_CB(Database& db, const Settings& settings)
    : settings_(settings), reads_(std::make_unique<BillingReads>(db)) {}

Tclass_ctr_CB::~Tclass_ctr_CB() = default;

void Tclass_ctr_CB::readAhead(const std::vector<qint64>& roomIds) {
    reads_->readAhead(roomIds);
}

// If either row is missing, the lease stays default and incomplete. A complete lease also needs a
// proper room record and a nonzero client id.
Tclass_ctr_CB::Lease Tclass_ctr_CB::readLease(qint64 roomId) {
    Lease lease;
    const std::optional<Row> tenancy = reads_->tenancy(roomId);
    if (!tenancy)
        return lease;
    const std::optional<Row> room = reads_->room(roomId);
    if (!room)
        return lease;
    lease.tenancy = tenancyTerms(*tenancy);
    lease.room = roomRates(*room);
    lease.complete = lease.room.isRoom && lease.tenancy.clientId != 0;
    return lease;
}

bool Tclass_ctr_CB::PrefillReading(BillRow& bill, const QString& month, qint64 roomId,
                                   const QString& clientName, const QString& cycle,
                                   const QString& payday) {
    // Returns false before writing anything to bill when the payday or the month does not parse.
    const std::optional<Payday> day = Payday::parse(payday);
    const QDate monthDate = monthStart(month);
    if (!day || !monthDate.isValid())
        return false;
    // An empty cycle counts as monthly only for the previous-period month. The period dates below
    // still use the raw cycle.
    const QString prevCycle = cycle.isEmpty() ? monthlyCycle() : cycle;
    bill.insert(QStringLiteral("upthismonth"),
                PrevPeriodMonth(month, prevCycle, !settings_.login.qxcb));

    const PrefillBase start = reads_->prefillBase(roomId).value_or(PrefillBase{});
    std::array<double, 4> readings = start.readings;
    std::array<double, 4> usages{};
    QDate readingDate = start.firstReading;
    // A last paid bill for this client overrides the readings, usages and reading date of the
    // prefill base. The opening balance still comes from the base.
    if (const std::optional<Row> paid = reads_->lastPaidBill(roomId, clientName)) {
        const PaidBill previous = paidBill(*paid);
        readings = previous.readings;
        usages = previous.usages;
        readingDate = previous.readingDate;
    }
    for (Meter m : kMeters) {
        const MeterColumns& c = meterColumns(m);
        bill.insert(c.previous, readings[index(m)]);
        // Current and previous readings both start at the last reading.
        bill.insert(c.reading, readings[index(m)]);
        bill.insert(c.previousUsage, usages[index(m)]);
    }
    putDate(bill, QStringLiteral("up_cbdatetime"), readingDate);
    putMoney(bill, QStringLiteral("up_yskye"), start.balance);

    // Example: with payday 15, the period starts on the 15th of the month and a 3-month cycle ends
    // it three months later. A cycle that does not parse makes the end equal to the start.
    const QDate periodStart = day->in(monthDate);
    const std::optional<int> months = CycleMonths(cycle);
    bill.insert(QStringLiteral("cb_update"), periodStart);
    bill.insert(QStringLiteral("cb_thisdate"),
                months ? periodStart.addMonths(*months) : periodStart);
    return true;
}

ComputeOutcome Tclass_ctr_CB::ComputeBill(BillRow& bill, qint64 roomId, const QString& month) {
    const Lease lease = readLease(roomId);
    const TenancyTerms& tenancy = lease.tenancy;
    // These descriptive columns come from the raw lease, so they are filled even for an incomplete
    // lease.
    bill.insert(QStringLiteral("jzlx"), tenancy.cycle);
    putDate(bill, QStringLiteral("enddate"), tenancy.end);
    bill.insert(QStringLiteral("bm_id"), lease.room.order);
    bill.insert(QStringLiteral("hth"), tenancy.contract);

    const RentDue rent = billRent(lease.room, month, tenancy.cycle);
    putMoney(bill, QStringLiteral("fwzj_new"), lease.billedRoom().rent);
    putMoney(bill, QStringLiteral("fwzj"), rent.rent);
    bill.insert(QStringLiteral("kh_id"), lease.billedTenancy().clientId);
    bill.insert(QStringLiteral("jfdate"), lease.billedTenancy().payday.toInt());
    const QDate monthDate = monthStart(month);
    // The month's day count as two digits, e.g. "28" for February in a non-leap year; empty when
    // the month does not parse.
    bill.insert(QStringLiteral("jfdate1"),
                monthDate.isValid() ? twoDigits(monthDate.daysInMonth()) : QString());

    const Fees fees =
        billFees(lease.billedRoom(), lease.billedTenancy().cycle, rent.due, settings_);
    // Rent plus every fee item, before meters and balance. It is returned to the caller as well as
    // added into the total.
    Money rentAndFees = rent.rent;
    for (std::size_t i = 0; i < kFeeCount; ++i) {
        putMoney(bill, billFeeColumns()[i], fees[i]);
        rentAndFees += fees[i];
    }
    // dsf1 and swf1 repeat the first two fee items.
    putMoney(bill, QStringLiteral("dsf1"), fees[0]);
    putMoney(bill, QStringLiteral("swf1"), fees[1]);

    writeTenant(bill, lease);
    const MetersCharged meters = chargeMeters(bill, lease);
    // A reading below the previous one stops here. The columns already written stay on the bill,
    // and the balance and totals are not updated.
    if (!meters.failure.isEmpty())
        return {false, meters.failure, rent.due, {}, {}};
    // Overwrites the balance PrefillReading took from the prefill base with the room's current
    // balance.
    putMoney(bill, QStringLiteral("up_yskye"), lease.room.balance);
    // The amounts just put on the bill read back exactly as worked out (whole
    // fen), so the total adds them as they are instead of searching the bill.
    writeTotals(bill, totalWith(rentAndFees + meters.charges + lease.room.balance, bill));
    return {true, QString(), rent.due, meters.charges, rentAndFees};
}

void Tclass_ctr_CB::writeTenant(BillRow& bill, const Lease& lease) {
    const qint64 clientId = lease.billedTenancy().clientId;
    const std::optional<Row> client = clientId != 0 ? reads_->client(clientId) : std::nullopt;
    const ClientDetails details = client ? clientDetails(*client) : ClientDetails{};
    bill.insert(QStringLiteral("lxr"), details.name);
    bill.insert(QStringLiteral("lxdh"), details.phone);
    bill.insert(QStringLiteral("sfzh"), details.idCard);
    bill.insert(QStringLiteral("sflx_type"), details.paymentMethod);
}

Tclass_ctr_CB::MetersCharged Tclass_ctr_CB::chargeMeters(BillRow& bill, const Lease& lease) {
    const Money shared = sharedColdWater(lease.billedRoom(), lease.billedTenancy(), settings_);
    const MeterRules rules = meterRules(settings_);
    MetersCharged charged;
    for (Meter m : kMeters) {
        // Exclusion is read from the raw tenancy, so it applies even to an incomplete lease.
        if (lease.tenancy.excluded[index(m)]) {
            clearMeter(bill, m);
            continue;
        }
        const MeterRates& rates = lease.room.meters[index(m)];
        // Only the cold-water meter receives the shared amount.
        const Money meterShare = m == Meter::ColdWater ? shared : Money();
        const MeterCharge charge = chargeMeter(m, meterReading(bill, m), rates, rules, meterShare);
        // The first meter reading below its previous one ends the loop. Meters after it are
        // neither charged nor written.
        if (charge.readingBelowPrevious) {
            charged.failure = readingCheckMessage(m, settings_.fields);
            return charged;
        }
        writeMeter(bill, m, charge, rates, !meterShare.isZero());
        charged.charges += charge.charge;
    }
    return charged;
}

void Tclass_ctr_CB::writeTotals(BillRow& bill, Money total) {
    putMoney(bill, QStringLiteral("zj"), total);
    putMoney(bill, QStringLiteral("ysje"), total);
    putMoney(bill, QStringLiteral("ssje"), total);
}

Money Tclass_ctr_CB::BillRent(qint64 roomId, const QString& month, const QString& cycle) {
    return billRent(readLease(roomId).room, month, cycle).rent;
}

Money Tclass_ctr_CB::EscalatedBillRent(BillRow& bill, qint64 roomId, const QString& month,
                                       const QString& cycle) {
    const Lease lease = readLease(roomId);
    if (!settings_.login.isDz || !lease.room.isRoom)
        return billRent(lease.room, month, cycle).rent;
    const std::optional<Row> steps = reads_->roomSteps(roomId);
    // The cycle, zjyxq and cb_update are read from the bill itself, so the bill must already carry
    // them.
    const Row target =
        rowOf(bill, {QStringLiteral("jzlx"), QStringLiteral("zjyxq"), QStringLiteral("cb_update")});
    const EscalatedBill escalated =
        escalatedBillRent(lease.room, steps ? roomSteps(*steps) : RoomSteps{}, month, cycle,
                          target.text(QStringLiteral("jzlx")), target.date(QStringLiteral("zjyxq")),
                          target.date(QStringLiteral("cb_update")));
    // When the escalation splits the period, the split is written onto the bill alongside the
    // returned rent.
    if (escalated.split)
        escalated.split->writeTo(bill);
    return escalated.rent;
}

void Tclass_ctr_CB::ApplyEscalatedRent(BillRow& bill, qint64 roomId, const QString& month) {
    if (!settings_.login.isDz)
        return;
    // Uses the cycle stored on the bill, which ComputeBill writes as jzlx. The total is then
    // recomputed from the bill's columns, so amounts edited on the bill count.
    const QString cycle = bill.value(QStringLiteral("jzlx")).toString();
    putMoney(bill, QStringLiteral("fwzj"), EscalatedBillRent(bill, roomId, month, cycle));
    writeTotals(bill, BillTotal(bill));
}

// Reads every amount back from the bill, so late fees and shared charges kept on an edited or
// reopened bill stay in the total.
Money Tclass_ctr_CB::BillTotal(const BillRow& bill) const {
    Money ownAmounts;
    for (const QString& amount : ownAmountColumns())
        ownAmounts += moneyIn(bill, amount);
    return totalWith(ownAmounts, bill);
}

Money Tclass_ctr_CB::totalWith(Money ownAmounts, const BillRow& bill) const {
    Money sum = ownAmounts;
    for (const QString& amount : otherAmountColumns())
        sum += moneyIn(bill, amount);
    // The sum is rounded according to the ismoney setting before it is stored.
    return Money::rounded(sum.yuan(), settings_.cs.ismoney);
}

} // namespace billing
