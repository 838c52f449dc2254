#pragma once

#include <QDate>
#include <optional>

class Database;

// The daily rent statistics kept in ws_zs: one row per day, written when the
// main window closes (and by `luanqishe-cli daily-stats`). No window reads it;
// it is a history of the rent roll.
namespace daily_stats {

struct Figures {
    QDate day;
    double rentBase = 0;     // A: monthly rent of the occupied rooms not prepaid past this month
    double balances = 0;     // B: balances of the occupied rooms
    double dueThisMonth = 0; // D: rent of the rooms paid up to a day of this month
    double overdueRent = 0;  // H: months overdue times the rent, rooms paid up to before this month
    double overdueMonthly = 0;     // U: the monthly rent of those overdue rooms
    double outstanding() const;    // B + H, to cents
    double collectionRate() const; // (1 - (D + U) / A) * 100, two decimals
};

// The day's figures from the rooms and tenancies as they stand.
Figures compute(Database& db, QDate day);

// Computes the day's figures and, unless the rent base is 0, replaces the
// day's row with them in one transaction. Returns what was written; nothing
// when there was nothing to record. Throws DbError when the write fails (the
// table is then as it was).
std::optional<Figures> record(Database& db, QDate day);

} // namespace daily_stats
