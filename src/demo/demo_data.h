#pragma once

#include "outcome.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

class FixedClock;
class TDM;

// A realistic demo database built month by month through the same services
// the windows use: buildings, rooms, clients, check-ins over every kind of
// payment cycle, monthly readings and settlements, full, partial, late and
// missing payments, supplementary fees, other income and expenses, check-outs
// and re-lets. The same seed gives the same database.
namespace demo {

struct Options {
    int rooms = 50;
    int months = 12;
    std::uint32_t seed = 1;
    // The month the demo ends in; invalid: the month of today.
    QDate lastMonth;
};

// Called after each step: a step is the base data or one month.
using Progress = std::function<void(int step, int total, const QString& label)>;

struct Summary {
    Outcome outcome;
    int rooms = 0;
    int tenancies = 0;
    int bills = 0;
    int collections = 0;
};

// Fills the database of a connected, signed-in data module that holds no
// rooms yet. The clock is moved through the months as the work goes on.
Summary build(TDM& dm, FixedClock& clock, const Options& options, const Progress& progress = {});

// A new data folder (made as `init` makes one) filled with demo data. The
// folder must not exist or be empty: demo data never goes over real data.
Summary buildFolder(const QString& folder, const Options& options, const Progress& progress = {});

// The refusal of a folder that already holds something.
QString folderNotEmpty(const QString& folder);

} // namespace demo
