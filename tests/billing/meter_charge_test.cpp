/*
 * Tests meter billing. chargeMeter takes a meter kind, a reading, rates and rules, and turns them
 * into usage, extra units and a charge. The tests cover the check for a reading below the previous
 * one, the per-kind handling of replaced meters, the electricity step surcharge, a shared
 * cold-water amount that replaces the computed charge, and the message text for failed checks.
 */
#include "meter_charge.h"

#include <gtest/gtest.h>

using namespace billing;

namespace {

Money yuan(double v) {
    return Money::fromYuan(v);
}

// The arguments are unit price, loss rate, extra units, minimum usage and multiplier, in that
// order.
MeterRates rates(double price, double loss = 0, int extra = 0, int minimum = 0,
                 double multiplier = 1) {
    return {price, loss, extra, minimum, multiplier};
}

// The current reading comes first in the struct, then the previous reading and the typed usage,
// and last the replaced flag.
MeterReading read(double previous, double current) {
    return {current, previous, 0, false};
}
// A replaced meter pairs current 0 with previous 100. This would fail the reading check, but the
// typed usage is used instead.
MeterReading replacedWith(double usage) {
    return {0, 100, usage, true};
}

} // namespace

TEST(BillingMeterCharge, UsageAndCharge) {
    struct Case {
        const char* what;
        Meter meter;
        MeterReading reading;
        MeterRates rates;
        bool multipliers;
        bool wholeUnits;
        double usage;
        double charge;
    };
    // Hot water 1200 to 1250 uses 50 units, and the 10% loss gives (50 + 5) × 25 = 1375. The
    // multiplier doubles that only when multipliers are on. Extra units and the minimum raise
    // usage, as in 10 + 2 = 12 units × 3 = 36. 4.1 × 3.011 = 12.3451 becomes 12.35, or 12 in whole
    // units, while 12.5 rounds up to 13. A replaced meter keeps its typed usage without the extra
    // units, and only cold water and electricity apply the minimum. Negative usage becomes 0.
    const Case cases[] = {
        {"hot water with loss", Meter::HotWater, read(1200, 1250), rates(25, 0.1, 0, 0, 2), false,
         false, 50, 1375.00},
        {"hot water with loss and multiplier", Meter::HotWater, read(1200, 1250),
         rates(25, 0.1, 0, 0, 2), true, false, 50, 2750.00},
        {"extra usage is added", Meter::ColdWater, read(0, 10), rates(3, 0, 2), false, false, 12,
         36},
        {"minimum usage", Meter::ColdWater, read(7, 10), rates(3, 0, 0, 5), false, false, 5, 15},
        {"no usage", Meter::Gas, read(10, 10), rates(3), false, false, 0, 0},
        {"two decimals", Meter::Gas, read(0, 4.1), rates(3.011), false, false, 4.1, 12.35},
        {"whole units, a half goes up", Meter::Gas, read(0, 5), rates(2.5), false, true, 5, 13},
        {"whole units", Meter::Gas, read(0, 4.1), rates(3.011), false, true, 4.1, 12},
        {"replaced: typed usage, no check", Meter::HotWater, replacedWith(7), rates(2, 0, 3), false,
         false, 7, 14},
        {"replaced hot water: no minimum", Meter::HotWater, replacedWith(2), rates(1, 0, 0, 5),
         false, false, 2, 2},
        {"replaced gas: no minimum", Meter::Gas, replacedWith(2), rates(1, 0, 0, 5), false, false,
         2, 2},
        {"replaced cold water: minimum", Meter::ColdWater, replacedWith(2), rates(1, 0, 0, 5),
         false, false, 5, 5},
        {"replaced electricity: minimum, never negative", Meter::Electricity, replacedWith(-3),
         rates(1), false, false, 0, 0},
    };
    for (const Case& c : cases) {
        MeterRules rules;
        rules.multipliersOn = c.multipliers;
        rules.wholeUnits = c.wholeUnits;
        const MeterCharge m = chargeMeter(c.meter, c.reading, c.rates, rules);
        EXPECT_FALSE(m.readingBelowPrevious) << c.what;
        EXPECT_DOUBLE_EQ(m.usage, c.usage) << c.what;
        EXPECT_EQ(m.charge, yuan(c.charge)) << c.what;
    }
}

// A fall of even half a unit below the previous reading is flagged for every meter kind, and the
// charge stays zero.
TEST(BillingMeterCharge, ReadingBelowThePreviousOneFails) {
    for (Meter meter : kMeters) {
        const MeterCharge m = chargeMeter(meter, read(1200, 1199.5), rates(1), MeterRules{});
        EXPECT_TRUE(m.readingBelowPrevious);
        EXPECT_TRUE(m.charge.isZero());
    }
}

TEST(BillingMeterCharge, ElectricityStepSurcharge) {
    struct Case {
        double usage;
        int units;
    };
    // md1 = 100, md2 = 10: beyond 100 units, 10 units for every block of 100 begun.
    const Case cases[] = {
        {0, 0},    {1, 0},    {100, 0},  {100.4, 0}, {100.5, 20}, {101, 20},
        {200, 20}, {201, 30}, {250, 30}, {-150, 0},  {-250, 0},
    };
    MeterRules rules;
    rules.surchargeOn = true;
    rules.surchargePer = 100;
    rules.surchargeUnits = 10;
    for (const Case& c : cases)
        EXPECT_EQ(surchargeUnits(c.usage, rules), c.units) << c.usage;

    const MeterCharge m = chargeMeter(Meter::Electricity, read(1000, 1101), rates(0.5, 0.1), rules);
    EXPECT_EQ(m.extraUnits, 20);
    // The 20 surcharge units are charged with the loss and the usage: (20 + 10.1 + 101) × 0.5.
    EXPECT_EQ(m.charge, yuan((20 + 0.1 * 101 + 101) * 0.5));

    // Switching the surcharge off, or setting a block size of 0, yields no units. With a block
    // size of 0, chargeMeter adds no extra units either.
    rules.surchargeOn = false;
    EXPECT_EQ(surchargeUnits(250, rules), 0);
    rules.surchargeOn = true;
    rules.surchargePer = 0;
    EXPECT_EQ(surchargeUnits(250, rules), 0);
    EXPECT_EQ(chargeMeter(Meter::Gas, read(0, 250), rates(1), rules).extraUnits, 0);
}

TEST(BillingMeterCharge, SharedColdWaterReplacesTheReading) {
    MeterRules rules;
    rules.wholeUnits = true;
    // A given shared amount becomes the charge as it is, 25.55 even in whole units. The reading
    // falling from 50 to 20 is not flagged, and usage is the 4 extra units. The second call shows
    // the minimum of 9 still raising usage.
    const MeterCharge m =
        chargeMeter(Meter::ColdWater, read(50, 20), rates(3, 0.5, 4, 0, 2), rules, yuan(25.55));
    EXPECT_FALSE(m.readingBelowPrevious);
    EXPECT_DOUBLE_EQ(m.usage, 4);
    EXPECT_EQ(m.charge, yuan(25.55));
    EXPECT_DOUBLE_EQ(
        chargeMeter(Meter::ColdWater, read(0, 1), rates(3, 0, 4, 9), rules, yuan(8)).usage, 9);
}

TEST(BillingMeterCharge, ReadingCheckMessages) {
    FieldNames names;
    // Without a custom name, cold water's label has no parentheses and the other kinds are wrapped
    // in them. names.meter[1] overrides the cold-water label and names.meter[2] the electricity
    // label.
    EXPECT_EQ(readingCheckMessage(Meter::ColdWater, names),
              QStringLiteral("冷水刻度本月刻度不能小于上月或初始刻度,请核对!"));
    EXPECT_EQ(readingCheckMessage(Meter::HotWater, names),
              QStringLiteral("(热水刻度)本月刻度不能小于上月或初始刻度,请核对!"));
    EXPECT_EQ(readingCheckMessage(Meter::Electricity, names),
              QStringLiteral("(电刻度)本月刻度不能小于上月或初始刻度,请核对!"));
    EXPECT_EQ(readingCheckMessage(Meter::Gas, names),
              QStringLiteral("(煤气刻度)本月刻度不能小于上月或初始刻度,请核对!"));
    names.meter[1] = QStringLiteral("自来水");
    names.meter[2] = QStringLiteral("电表");
    EXPECT_EQ(readingCheckMessage(Meter::ColdWater, names),
              QStringLiteral("自来水刻度本月刻度不能小于上月或初始刻度,请核对!"));
    EXPECT_EQ(readingCheckMessage(Meter::Electricity, names),
              QStringLiteral("(电表刻度)本月刻度不能小于上月或初始刻度,请核对!"));
}
