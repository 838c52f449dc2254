#pragma once

#include "money.h"
#include "outcome.h"

#include <QDate>
#include <QString>
#include <array>

class Clock;
class Database;
class Row;
struct Session;

// Up to six rent steps of a room: from a date on, the monthly rent becomes
// an amount. They live on the room row as is_dzK, dzrqK and dzzjK.
struct RentStep {
    bool enabled = false;
    QDate date;
    Money rent;
};
using RentSteps = std::array<RentStep, 6>;

namespace rent_steps {

inline const QString kNothingToEdit = QStringLiteral("没有需要编辑的房屋信息！");

// "一" .. "六"
QString ordinal(int step);
// The same day a year later, or the day before when it does not exist.
QDate oneYearAfter(const QDate& date);

RentSteps fromRow(const Row& room);
QVariantMap toValues(const RentSteps& steps);

// Ticking a step whose rent is 0 proposes a date and a rent: the first step
// a year from today at the room's rent, a later one a year after the step
// before it at that step's rent. A step with a rent keeps its values.
void proposeOnTick(RentSteps& steps, int index, const QDate& today, const Money& currentRent);

// The step dialog's check: every enabled step has a date, starts at least a
// year after the step before it, and comes after every earlier enabled step.
Outcome checkDialog(const RentSteps& steps);

// The step list's save: the six steps of one room, logged as a change.
Outcome save(Database& db, const Session& s, const Clock& clock, qint64 roomId,
             const RentSteps& steps);

} // namespace rent_steps
