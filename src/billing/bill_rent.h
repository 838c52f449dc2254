#pragma once

#include "escalation.h"
#include "records.h"

#include <QDate>
#include <QString>
#include <optional>

namespace billing {

struct RentDue {
    Money rent;
    bool due = false;
};

// Rent on the bill of a settlement month: a monthly tenant pays every month;
// any other cycle pays N months of rent in the month its paid-up period ends
// (the room's zjyxq) and nothing in the other months.
RentDue billRent(const RoomRates& room, const QString& month, const QString& cycle);

struct EscalatedBill {
    Money rent;
    std::optional<RentSplit> split;
};

// billRent with the room's rent ladder over the bill's period, when rent is due
// this month and the room's first step is on.
EscalatedBill escalatedBillRent(const RoomRates& room, const RoomSteps& steps, const QString& month,
                                const QString& cycle, const QString& billCycle, QDate periodEnd,
                                QDate periodStart);

} // namespace billing
