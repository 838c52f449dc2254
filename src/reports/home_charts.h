#pragma once

#include <QDate>
#include <QString>
#include <vector>

class Database;

// The figures of the home page's chart panel.
namespace home {

struct MonthOccupancy {
    QString month;    // "yyyy-MM"
    int occupied = 0; // rooms let at the month's end (today for this month)
    int rooms = 0;    // rooms on the books now
    double percent() const { return rooms == 0 ? 0.0 : 100.0 * occupied / rooms; }
};

struct MonthMoney {
    QString month; // "yyyy-MM"
    double income = 0;
    double expense = 0;
};

struct ArrearsAge {
    QString label; // "1-30天", ...
    int rooms = 0;
    double rent = 0; // their monthly rent together
};

// The `months` months up to today's, oldest first.
std::vector<MonthOccupancy> occupancyByMonth(Database& db, QDate today, int months = 12);
// Income and expense per month from the financial journal, by collection
// date. Rebuilds the journal's work table. Throws DbError.
std::vector<MonthMoney> incomeExpenseByMonth(Database& db, QDate today, int months = 12);
// Rented rooms paid up to before today, by how long ago.
std::vector<ArrearsAge> arrearsByAge(Database& db, QDate today);

} // namespace home
