#pragma once

#include "journal_csv.h"
#include "receivable.h"

// The receivable table as comma-separated text: the captions of the shown
// columns, then one line per room as the grid lists it; a month column holds
// its mark (0 not covered, 1 bill, 2 check-in, 3 paid-until date only).
namespace receivable {

struct Request {
    QDate today;
    int expiryDays = 60;
    Filter filter = Filter::All;
    QString building = {};
};

// Runs the analysis for the day, then lists it.
journal::Csv csv(Database& db, const Request& request);

} // namespace receivable
