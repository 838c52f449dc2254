#pragma once

#include <QDate>

class Database;
struct Settings;

// The home page's four counters.
struct HomeCounters {
    int arrears = 0;         // 欠费报警：rented rooms paid up to a day before today
    int contractsEnding = 0; // 合同到期：current tenancies ending within the lead
    int rentDue = 0;         // 收租提醒：receivable date reached, paid-up date not passed
    int vacant = 0;          // 空房数：
};

HomeCounters computeHomeCounters(Database& db, const Settings& settings, const QDate& today);

// The repairs run after every login attempt and on the home page's first tab.
// They run in one transaction; a repair that fails is logged and skipped
// (undoing only itself), and when the transaction itself fails none is kept.
HomeCounters runLoginHousekeeping(Database& db, const Settings& settings, const QDate& today);
