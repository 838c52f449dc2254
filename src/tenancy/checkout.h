#pragma once

#include "money.h"
#include "outcome.h"
#include "records.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <optional>

class Clock;
class Database;
struct FieldNames;
struct Session;
struct Settings;

// Check-out: the final readings, the settlement of rent, utilities, penalty
// and fees against the deposits, and the tf row that records it.
namespace tenancy {

inline const QString kCheckoutTitle = QStringLiteral("退房处理");
inline const QString kRentalKindHouse = QStringLiteral("房屋出租");

// The meters in the order check-out shows and stores them.
inline constexpr std::array<billing::Meter, 4> kCheckoutMeters = {
    billing::Meter::HotWater, billing::Meter::ColdWater, billing::Meter::Electricity,
    billing::Meter::Gas};
// One value per meter, in kCheckoutMeters order.
using Readings = std::array<double, 4>;
using Charges = std::array<Money, 4>;
using Deposits = std::array<Money, 4>;

// The tf columns of each meter, in kCheckoutMeters order.
struct CheckoutMeterColumns {
    QString previous; // uprs
    QString final;    // rskd
    QString usage;    // rsyl1
    QString charge;   // rsfy
};
const std::array<CheckoutMeterColumns, 4>& checkoutMeterColumns();
// dsf, swf, field1..field6 and yj1..yj4.
const std::array<QString, billing::kFeeCount>& checkoutFeeColumns();
const std::array<QString, 4>& checkoutDepositColumns();

// The room being checked out, as the room form hands it over.
struct CheckoutRoom {
    qint64 id = 0;
    QString code;
    QString office; // expand30, written as tf.glc
};
// The room with that code; none when there is no such room.
std::optional<CheckoutRoom> checkoutRoomByCode(Database& db, const QString& code);

// A refusal of a room that has no current tenancy.
QString notRentedMessage(const QString& roomCode);
// A refusal of a final reading below the previous one.
QString readingBackwardsMessage(billing::Meter meter, const FieldNames& names);

// What the meter form and the check-out form open with: the current tenancy,
// its room and client, and the previous readings (the tenant's newest bill,
// else the check-in readings).
struct CheckoutBasis {
    CheckoutRoom room;
    qint64 tenancyId = 0;
    qint64 clientId = 0;
    QString tenant;
    QString phone;
    QString cycle;
    QString contract;
    int residents = 0;
    Money monthlyRent; // the room's expand5
    Money balance;     // the room's yskye: positive, the tenant owes
    QString rentalKind;
    bool flatWater = false;
    Money flatWaterPerMonth; // expand12 x jznum
    std::array<billing::MeterRates, 4> rates{};
    Deposits deposits{};
    Money depositTotal; // sbyj
    Readings previous{};
    QDate lastReadingDate; // invalid when the tenant has no bill
};

struct OpenedCheckout {
    Outcome outcome; // refused: the room has no current tenancy
    CheckoutBasis basis;
};
OpenedCheckout openCheckout(Database& db, const CheckoutRoom& room);

struct MeterResult {
    double usage = 0;
    Money charge;
};
struct MeterSettlement {
    Outcome outcome; // refused: a final reading below the previous one
    std::array<MeterResult, 4> meters{};
};
// Usage (final - previous + addend, at least the minimum) and charge of each
// meter: price x usage (x multiplier when multipliers are on) for a house let
// as "房屋出租", else 0; flat-rate cold water is charged per resident and per
// month of the cycle instead.
MeterSettlement settleMeters(const CheckoutBasis& basis, const Readings& finals, bool multipliersOn,
                             const FieldNames& names);

// What is handed back out of the deposits; negative when the tenant pays.
struct RefundTerms {
    Money deposits;
    Money rentDue;
    Money penalty;
    Charges charges{};
    Money balance;
    billing::Fees fees{};
};
Money checkoutRefund(const RefundTerms& terms, bool wholeUnits);

// The operator's input of the check-out form (or the command line).
struct CheckoutRequest {
    CheckoutRoom room;
    Readings finals{};
    std::optional<Charges> charges; // typed; none: as settleMeters works them out
    Money rentDue;
    Money penalty;
    billing::Fees fees{};
    std::optional<Deposits> deposits; // changed; none: the tenancy's, total sbyj
    QDate date;                       // invalid: today
    QVariant method;                  // sflx_type
    QString memo;
    // The room's balance the form settled against; none: the room's as the
    // check-out reads it.
    std::optional<Money> shownBalance;
};

// The tf row the request makes, without id, dj_h and dxze.
QVariantMap checkoutRecord(const CheckoutBasis& basis, const CheckoutRequest& request,
                           const MeterSettlement& meters, const Session& s, const Clock& clock,
                           bool wholeUnits);

struct CheckedOut {
    Outcome outcome;
    qint64 id = 0; // the tf row written
    // Set when refused because the room's balance is no longer the shown one.
    std::optional<Money> balanceNow{};
};
// Refuses without the data right, for a room without a current tenancy, while
// the room has an unpaid bill (kUnpaidBillRefusal), for readings that go
// backwards and when the room's balance is no longer the shown one; otherwise, in one transaction,
// ends the tenancy, frees the room, closes its bills, logs, and writes the tf row last. The client
// is left as it is.
CheckedOut confirmCheckout(Database& db, const Session& s, const Clock& clock,
                           const Settings& settings, const CheckoutRequest& request);

} // namespace tenancy
