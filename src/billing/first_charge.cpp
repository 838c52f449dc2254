#include "first_charge.h"

#include "billing_reads.h"
#include "payment_cycle.h"

namespace billing {

namespace {

// Days charged for the first, partial month: from the start day to the payday,
// both counted, reaching into the next month when the start is past the payday.
int partialMonthDays(const Payday& payday, QDate start) {
    const int p = payday.dayIn(start.year(), start.month());
    const int s = start.day();
    const int monthDays = start.daysInMonth();
    if (s == p)
        return monthDays;
    if (s < p)
        return p - s + 1;
    return monthDays - s + p + 1;
}

// N - 1 whole months and the partial month (N whole months when a = L).
double firstPeriodAmount(Money monthly, int months, int partialDays, QDate start) {
    return (months - 1) * monthly.yuan() + monthly.yuan() * partialDays / start.daysInMonth();
}

} // namespace

void FirstCharge::writeTo(QVariantMap& tenancy) const {
    tenancy.insert(QStringLiteral("yjfy"), rent.yuan());
    tenancy.insert(QStringLiteral("rzfzts"), partialDays);
    for (std::size_t i = 0; i < kFeeCount; ++i)
        tenancy.insert(checkinFeeColumns()[i], fees[i].yuan());
    tenancy.insert(QStringLiteral("ysje"), receivable.yuan());
    tenancy.insert(QStringLiteral("hj"), received.yuan());
    if (split)
        split->writeTo(tenancy);
}

FirstCharge CheckinFirstCharge(const QString& cycle, const TenancyTerms& tenancy, Money monthlyRent,
                               const RoomRates& room, const RoomSteps& steps,
                               const Settings& settings) {
    const bool whole = settings.cs.ismoney;
    const Payday payday = Payday::parse(tenancy.payday).value_or(Payday::fromDay(0));
    const QDate start = tenancy.start;
    const std::optional<int> months = start.isValid() ? CycleMonths(cycle) : std::nullopt;
    const int days = start.isValid() ? partialMonthDays(payday, start) : 0;
    const auto firstPeriod = [&](Money monthly) {
        return firstPeriodAmount(monthly, *months, days, start);
    };

    double rent = monthlyRent.yuan();
    if (tenancy.end.isValid() && start.isValid() && tenancy.end != start)
        rent = start.daysTo(tenancy.end) * monthlyRent.yuan();
    if (months)
        rent = firstPeriod(monthlyRent);

    FirstCharge charge;
    std::array<double, kFeeCount> fees{};
    for (std::size_t i = 0; i < kFeeCount; ++i) {
        if (settings.login.fyxSf)
            fees[i] = 0;
        else
            fees[i] = months ? firstPeriod(room.fees[i]) : tenancy.fees[i].yuan();
    }

    if (settings.login.isDz) {
        const StepCharge stepped = EscalatedRent(steps, cycle, tenancy.paidUntil, start);
        charge.split = stepped.split;
        if (stepped.rent != 0 && Money::fromYuan(stepped.rent) != monthlyRent) {
            // A period wholly at one stepped rent is charged like the plain rent,
            // partial first month included, never as N whole months.
            rent =
                (months && stepped.monthlyRent) ? firstPeriod(*stepped.monthlyRent) : stepped.rent;
        }
    }

    charge.rent = Money::rounded(rent, whole);
    charge.partialDays = days;
    Money total = tenancy.deposits + charge.rent;
    for (std::size_t i = 0; i < kFeeCount; ++i) {
        charge.fees[i] = Money::rounded(fees[i], whole);
        total += charge.fees[i];
    }
    charge.receivable = Money::rounded(total.yuan(), whole);
    charge.received = charge.receivable;
    return charge;
}

FirstCharge CheckinFirstCharge(Database& db, const Settings& settings, const QString& cycle,
                               QVariantMap& tenancy, Money monthlyRent) {
    const TenancyTerms terms = tenancyTerms(rowOf(tenancy));
    BillingReads reads(db);
    const std::optional<Row> room = reads.room(terms.roomId);
    const std::optional<Row> steps = reads.roomSteps(terms.roomId);
    const bool isRoom = room && roomRates(*room).isRoom;
    const FirstCharge charge =
        CheckinFirstCharge(cycle, terms, monthlyRent, isRoom ? roomRates(*room) : RoomRates{},
                           steps ? roomSteps(*steps) : RoomSteps{}, settings);
    charge.writeTo(tenancy);
    return charge;
}

} // namespace billing
