#pragma once

#include "records.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>
#include <vector>

namespace billing {

// Whole months and spare days from an earlier to a later date, counted the
// way rent steps are charged (an exact number of months counts one spare day).
struct MonthsDays {
    int months = 0;
    int days = 0;
    bool operator==(const MonthsDays&) const = default;
};
MonthsDays MonthsAndDays(QDate earlier, QDate later);

// A period cut in two by a rent step: the part before the step date at the old
// rent and the part from it at the new rent, each in months and 30ths of a month.
struct RentSplit {
    QDate stepDate;
    Money oldRent;
    Money newRent;
    MonthsDays before;
    MonthsDays after;
    // dz_sjd, dz_oldzj, dz_newzj, dz_month1, dz_day1, dz_month2, dz_day2
    std::vector<std::pair<QString, QVariant>> values() const;
    // Onto a tenancy (a QVariantMap) or a bill (BillRow).
    template <typename Record> void writeTo(Record& target) const {
        for (const auto& [column, value] : values())
            target.insert(column, value);
    }
};

struct StepCharge {
    double rent = 0; // unrounded; the caller rounds
    std::optional<RentSplit> split;
    // Set when the whole period runs at one monthly rent.
    std::optional<Money> monthlyRent;
};

// The rent of a period under step k (1-based).
StepCharge StepRent(int k, const RoomSteps& room, const QString& cycle, QDate periodEnd,
                    QDate periodStart);

// The rent of a period under the room's ladder: 0 when no step is enabled, the
// base rent when the period ends before the first step, else the step in force
// at the period end.
StepCharge EscalatedRent(const RoomSteps& room, const QString& cycle, QDate periodEnd,
                         QDate periodStart);

} // namespace billing
