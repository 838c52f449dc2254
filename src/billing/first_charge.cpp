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

// N - 1 whole months and the partial month (N whole months from the payday).
double firstPeriodAmount(Money monthly, int months, int partialDays, QDate start) {
    return (months - 1) * monthly.yuan() + monthly.yuan() * partialDays / start.daysInMonth();
}

// The first period of a tenancy: its whole months and the partial month.
struct FirstPeriod {
    std::optional<int> months; // none: the cycle has no month count
    int partialDays = 0;
    QDate start;

    double amount(Money monthly) const {
        return firstPeriodAmount(monthly, *months, partialDays, start);
    }
};

FirstPeriod firstPeriod(const QString& cycle, const TenancyTerms& tenancy) {
    if (!tenancy.start.isValid())
        return {};
    const Payday payday = Payday::parse(tenancy.payday).value_or(Payday::fromDay(0));
    return {CycleMonths(cycle), partialMonthDays(payday, tenancy.start), tenancy.start};
}

// The rent before escalation: the first period of a cycle with months; by the
// day, the days from start to end, or one day when they coincide.
double plainFirstRent(const FirstPeriod& period, const TenancyTerms& tenancy, Money monthlyRent) {
    if (period.months)
        return period.amount(monthlyRent);
    if (tenancy.end.isValid() && tenancy.start.isValid() && tenancy.end != tenancy.start)
        return tenancy.start.daysTo(tenancy.end) * monthlyRent.yuan();
    return monthlyRent.yuan();
}

} // namespace

FirstCharge CheckinFirstCharge(const QString& cycle, const TenancyTerms& tenancy, Money monthlyRent,
                               const RoomRates& room, const RoomSteps& steps,
                               const Settings& settings) {
    const bool whole = settings.cs.ismoney;
    const FirstPeriod period = firstPeriod(cycle, tenancy);
    FirstCharge charge;
    double rent = plainFirstRent(period, tenancy, monthlyRent);
    if (settings.login.isDz) {
        const StepCharge stepped = EscalatedRent(steps, cycle, tenancy.paidUntil, tenancy.start);
        charge.split = stepped.split;
        if (stepped.rent != 0 && Money::fromYuan(stepped.rent) != monthlyRent) {
            // A period wholly at one stepped rent is charged like the plain rent,
            // partial first month included, never as N whole months.
            rent = (period.months && stepped.monthlyRent) ? period.amount(*stepped.monthlyRent)
                                                          : stepped.rent;
        }
    }
    charge.rent = Money::rounded(rent, whole);
    charge.partialDays = period.partialDays;

    Money total = tenancy.deposits + charge.rent;
    for (std::size_t i = 0; i < kFeeCount; ++i) {
        double fee = 0;
        if (!settings.login.fyxSf)
            fee = period.months ? period.amount(room.fees[i]) : tenancy.fees[i].yuan();
        charge.fees[i] = Money::rounded(fee, whole);
        total += charge.fees[i];
    }
    charge.receivable = Money::rounded(total.yuan(), whole);
    charge.received = charge.receivable;
    return charge;
}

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
