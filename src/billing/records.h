#pragma once

#include "bill_row.h"
#include "money.h"
#include "row.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <cstddef>

// Typed views of the room, tenancy, client and bill rows the billing routines
// read. Each view is built in one mapping function that names its columns.
namespace billing {

enum class Meter { ColdWater, HotWater, Electricity, Gas };
// The order in which a bill works its meters out.
inline constexpr std::array<Meter, 4> kMeters = {Meter::ColdWater, Meter::HotWater,
                                                 Meter::Electricity, Meter::Gas};
constexpr std::size_t index(Meter m) {
    return static_cast<std::size_t>(m);
}

// Every column that belongs to one meter.
struct MeterColumns {
    QString reading;       // bill: current reading; tenancy: check-in reading
    QString previous;      // bill: previous reading
    QString usage;         // bill: usage
    QString previousUsage; // bill: usage of the previous bill
    QString billPrice;     // bill: unit price applied
    QString charge;        // bill: charge
    QString replaced;      // bill: "换表" switch, the usage is typed in
    QString excluded;      // tenancy: meter not charged
    QString price;         // room: unit price
    QString loss;          // room: loss rate
    QString extra;         // room: usage added
    QString minimum;       // room: minimum usage
    QString multiplier;    // room: multiplier
    bool minimumWhenReplaced;
    int nameIndex; // FieldNames::meter
};
const MeterColumns& meterColumns(Meter meter);

// The eight fee items in their fixed order.
inline constexpr std::size_t kFeeCount = 8;
using Fees = std::array<Money, kFeeCount>;
const std::array<QString, kFeeCount>& roomFeeColumns();    // expand13, expand14, field1..6
const std::array<QString, kFeeCount>& checkinFeeColumns(); // rzds, rzqt, field1..6
const std::array<QString, kFeeCount>& billFeeColumns();    // dsf, swf, field1..6

struct MeterRates {
    double price = 0;
    double loss = 0;
    int extra = 0;
    int minimum = 0;
    double multiplier = 1;
};

// A room (baseinfo, flag 4) as the bills see it.
struct RoomRates {
    bool isRoom = false;
    Money rent;
    Fees fees{};
    std::array<MeterRates, 4> meters{};
    bool sharedColdWater = false;
    Money coldWaterPerResident;
    QDate paidUntil;
    Money balance;
    QVariant order;
};
RoomRates roomRates(const Row& room);
const QStringList& roomRatesColumns();

struct RentStep {
    bool enabled = false;
    QDate from;
    Money rent;
};

// The rent ladder of a room: the base rent and the six steps.
struct RoomSteps {
    Money baseRent;
    std::array<RentStep, 6> steps{};
    // Whether a bill prices its rent on the ladder (the first step is on).
    bool firstStepOn() const { return steps[0].enabled; }
};
RoomSteps roomSteps(const Row& room);
const QStringList& roomStepsColumns();

// A tenancy (client_into).
struct TenancyTerms {
    qint64 roomId = 0;
    qint64 clientId = 0;
    QString clientName;
    QString contract;
    QString cycle;
    QString payday;
    int residents = 0;
    QDate start;
    QDate end;
    QDate paidUntil;    // zjyxq_zx, the end of the first period
    QDate firstReading; // cs_cb_date
    Money deposits;
    Fees fees{};
    std::array<double, 4> readings{};
    std::array<bool, 4> excluded{};
};
TenancyTerms tenancyTerms(const Row& tenancy);
const QStringList& tenancyColumns();

// What a new bill starts from when the tenant has no paid bill yet: the
// check-in readings and their date, with the room's balance.
struct PrefillBase {
    std::array<double, 4> readings{};
    QDate firstReading;
    Money balance;
};
// Read from the tenancy joined with its room, the balance as `jy`.
PrefillBase prefillBase(const Row& tenancyWithRoom);
// Read from the tenancy (tenancyColumns()) with the room's balance.
PrefillBase prefillBase(const Row& tenancy, Money roomBalance);

// The client (baseinfo, flag 2) details copied onto a bill.
struct ClientDetails {
    QString name;
    QString phone;
    QString idCard;
    QVariant paymentMethod;
};
ClientDetails clientDetails(const Row& client);
const QStringList& clientColumns();

// What a new bill takes over from the latest paid bill.
struct PaidBill {
    std::array<double, 4> readings{};
    std::array<double, 4> usages{};
    QDate readingDate;
};
PaidBill paidBill(const Row& bill);
const QStringList& paidBillColumns();

// A record being edited (a QVariantMap keyed by column) read like a stored
// row; with `columns`, only those (a row of a few columns is quick to search).
Row rowOf(const QVariantMap& record);
Row rowOf(const QVariantMap& record, const QStringList& columns);
Row rowOf(const BillRow& bill);
Row rowOf(const BillRow& bill, const QStringList& columns);

// One value of a record being edited, read as rowOf(record) would read it,
// without building a row for a few values.
double numberIn(const QVariantMap& record, const QString& column);
Money moneyIn(const QVariantMap& record, const QString& column);
bool booleanIn(const QVariantMap& record, const QString& column);
double numberIn(const BillRow& bill, const QString& column);
Money moneyIn(const BillRow& bill, const QString& column);
bool booleanIn(const BillRow& bill, const QString& column);

} // namespace billing
