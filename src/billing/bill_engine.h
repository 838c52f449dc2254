#pragma once

#include "bill_row.h"
#include "money.h"
#include "settings.h"

#include <QString>
#include <memory>
#include <vector>

class Database;

namespace billing {

class BillingReads;

struct ComputeOutcome {
    bool ok = true;
    // When a reading check failed: the message for the caller's prompt.
    QString message;
    bool rentDue = false;
    // The meters' charges, and the rent with the fees, as put on the bill.
    Money utilities;
    Money rentAndFees;
};

// The bill engine: fills a new bill of a rented room from its tenancy, the room
// and the previous paid bill. It only reads the database, through statements
// prepared once, so it lives no longer than the database it was made with. The
// caller creates the row (id, document number, room, month), posts it and
// shows the messages.
class Tclass_ctr_CB {
public:
    Tclass_ctr_CB(Database& db, const Settings& settings);
    ~Tclass_ctr_CB();
    Tclass_ctr_CB(const Tclass_ctr_CB&) = delete;
    Tclass_ctr_CB& operator=(const Tclass_ctr_CB&) = delete;

    // For a run over many rooms: reads what the bills of these rooms need in
    // a few statements instead of several per room. Their tenancies, rates,
    // clients and paid bills must not change until the run ends.
    void readAhead(const std::vector<qint64>& roomIds);

    // Previous readings and usages, the previous reading date and balance, the
    // previous settlement month and the rent period of settlement month
    // `month` ("yyyymm"). Does nothing and returns false for an empty or
    // invalid payday or month.
    bool PrefillReading(BillRow& bill, const QString& month, qint64 roomId,
                        const QString& clientName, const QString& cycle, const QString& payday);

    // Everything charged: tenant details, rent, fees, the four meters and the
    // totals. A current reading below the previous one stops it with the
    // message; what was filled until then stays in the row, which the caller
    // does not post.
    ComputeOutcome ComputeBill(BillRow& bill, qint64 roomId, const QString& month);

    // Rent of the bill for the month, without escalation.
    Money BillRent(qint64 roomId, const QString& month, const QString& cycle);
    // The same priced on the room's rent ladder over the bill's period
    // (cb_update to zjyxq), writing the split onto the bill when there is one.
    Money EscalatedBillRent(BillRow& bill, qint64 roomId, const QString& month,
                            const QString& cycle);
    // With escalation on: fwzj from EscalatedBillRent and the totals again,
    // once the caller has set the bill's period.
    void ApplyEscalatedRent(BillRow& bill, qint64 roomId, const QString& month);

    // The bill total: rent, fees, utilities, late fee, shared charges and the
    // previous balance, rounded by cs.ismoney.
    Money BillTotal(const BillRow& bill) const;

private:
    struct Lease;
    Lease readLease(qint64 roomId);
    void writeTenant(BillRow& bill, const Lease& lease);
    struct MetersCharged {
        QString failure; // the message of a failed reading check, or empty
        Money charges;
    };
    MetersCharged chargeMeters(BillRow& bill, const Lease& lease);
    static void writeTotals(BillRow& bill, Money total);
    // The total of the amounts the engine worked out with the bill's others.
    Money totalWith(Money ownAmounts, const BillRow& bill) const;

    const Settings& settings_;
    std::unique_ptr<BillingReads> reads_;
};

} // namespace billing
