#pragma once

#include "escalation.h"
#include "records.h"
#include "settings.h"

#include <QString>
#include <QVariantMap>
#include <optional>

class Database;

namespace billing {

// What a tenant pays on moving in: rent for the partial first month plus the
// remaining whole months of the first period, the room's fee items the same
// way, and the total with the deposits.
struct FirstCharge {
    Money rent;          // yjfy
    int partialDays = 0; // rzfzts
    Fees fees{};         // rzds, rzqt, field1..field6
    Money receivable;    // ysje
    Money received;      // hj
    std::optional<RentSplit> split;
    // Writes the columns above (and the split when there is one) onto the tenancy.
    void writeTo(QVariantMap& tenancy) const;
};

FirstCharge CheckinFirstCharge(const QString& cycle, const TenancyTerms& tenancy, Money monthlyRent,
                               const RoomRates& room, const RoomSteps& steps,
                               const Settings& settings);

// The same on a tenancy record being edited: reads the room named by its fw_id
// and writes the result into the record.
FirstCharge CheckinFirstCharge(Database& db, const Settings& settings, const QString& cycle,
                               QVariantMap& tenancy, Money monthlyRent);

} // namespace billing
