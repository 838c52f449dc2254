#pragma once

#include "records.h"
#include "settings.h"

#include <QString>

namespace billing {

// The settings that change how a meter is charged.
struct MeterRules {
    bool multipliersOn = false; // login is_sdbl
    bool wholeUnits = false;    // cs.dd3
    // Electricity step surcharge (cs.md3): usage over `per` units adds `units`
    // units for every block of `per` units begun.
    bool surchargeOn = false;
    double surchargePer = 0; // cs.md1
    int surchargeUnits = 0;  // cs.md2
};
MeterRules meterRules(const Settings& settings);

struct MeterReading {
    double current = 0;
    double previous = 0;
    double typedUsage = 0; // stands when the meter was replaced
    bool replaced = false;
};

struct MeterCharge {
    bool readingBelowPrevious = false; // the check failed; nothing else is set
    double usage = 0;
    int extraUnits = 0; // zjdf, electricity only
    Money charge;
};

// Units the step surcharge adds to an electricity usage.
int surchargeUnits(double usage, const MeterRules& rules);

// Usage and charge of one meter. A non-zero shared cold-water charge replaces
// the cold-water reading: the usage is the room's extra usage and the charge
// is the shared amount.
MeterCharge chargeMeter(Meter meter, const MeterReading& reading, const MeterRates& rates,
                        const MeterRules& rules, Money sharedColdWater = {});

// The message shown when a current reading is below the previous one.
QString readingCheckMessage(Meter meter, const FieldNames& names);

} // namespace billing
