/*
 * Turns meter readings into a usage and a money charge. meterRules copies the relevant settings;
 * chargeMeter takes the usage from the shared cold-water rule, from typed usage after a meter
 * change, or from the reading difference plus the room's extra usage, then adds the electricity
 * surcharge, applies the minimum and prices the units with loss and multiplier.
 * readingCheckMessage gives the text shown when the difference check fails.
 */
#include "meter_charge.h"

#include <cmath>

namespace billing {

MeterRules meterRules(const Settings& settings) {
    MeterRules r;
    r.multipliersOn = settings.login.isSdbl;
    r.wholeUnits = settings.cs.dd3;
    r.surchargeOn = settings.cs.md3;
    r.surchargePer = settings.cs.md1;
    r.surchargeUnits = settings.cs.md2;
    return r;
}

int surchargeUnits(double usage, const MeterRules& rules) {
    // Without a positive block size there are no blocks to count.
    if (!rules.surchargeOn || rules.surchargePer <= 0)
        return 0;
    // Round() of the usage less one, ties to even, then whole blocks.
    const double rounded = std::nearbyint(usage - 1);
    // Example: per 100, units 5, usage 250.4 rounds to 249, giving 2 blocks and 5 * 3 = 15 units;
    // a usage of 100 rounds to 99 and adds nothing.
    const auto blocks = static_cast<long long>(std::trunc(rounded / rules.surchargePer));
    if (blocks <= 0)
        return 0;
    return static_cast<int>(rules.surchargeUnits * (blocks + 1));
}

MeterCharge chargeMeter(Meter meter, const MeterReading& reading, const MeterRates& rates,
                        const MeterRules& rules, Money sharedColdWater) {
    // Only cold water can be shared, and only when the shared charge is non-zero.
    const bool shared = meter == Meter::ColdWater && !sharedColdWater.isZero();
    MeterCharge out;
    double usage = 0;
    if (shared) {
        usage = rates.extra;
    } else if (reading.replaced) {
        usage = reading.typedUsage;
    } else {
        const double difference = reading.current - reading.previous;
        // Returns with usage 0 and no charge, so callers must check the flag before using anything
        // else.
        if (difference < 0) {
            out.readingBelowPrevious = true;
            return out;
        }
        usage = difference + rates.extra;
    }
    // The surcharge is counted from the usage before the minimum lifts it.
    if (meter == Meter::Electricity)
        out.extraUnits = surchargeUnits(usage, rules);
    // A replaced meter keeps its typed usage, even below the minimum or negative, unless its
    // columns ask for the minimum.
    if (!reading.replaced || meterColumns(meter).minimumWhenReplaced) {
        if (usage < rates.minimum)
            usage = rates.minimum;
        // Runs after the minimum so that a negative minimum cannot leave a negative usage.
        if (usage < 0)
            usage = 0;
    }
    out.usage = usage;
    if (shared) {
        out.charge = sharedColdWater;
        return out;
    }
    // Example: usage 100, loss 0.05, no extra units gives 105 units; at price 0.6 with a
    // multiplier of 2 switched on, the charge is 126.
    const double units = out.extraUnits + rates.loss * usage + usage;
    const double factor = rules.multipliersOn ? rates.multiplier : 1.0;
    out.charge = Money::rounded(units * rates.price * factor, rules.wholeUnits);
    return out;
}

QString readingCheckMessage(Meter meter, const FieldNames& names) {
    const QString name = names.meterName(meterColumns(meter).nameIndex);
    const QString tail = QStringLiteral("本月刻度不能小于上月或初始刻度,请核对!");
    // The cold-water text has no parentheses round the name; the other meters do.
    if (meter == Meter::ColdWater)
        return name + QStringLiteral("刻度") + tail;
    return QStringLiteral("(") + name + QStringLiteral("刻度)") + tail;
}

} // namespace billing
