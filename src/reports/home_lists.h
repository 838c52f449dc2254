#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

class Database;
class Dialect;
struct Settings;

// The home page's five lists: each a select with its values to bind, and the
// rent reminder's work table.
namespace home {

struct Query {
    QString sql;
    QVariantList values;
};

// "空房报警": the vacant rooms in display order, the room type by its code (fwlx_code).
Query vacantRooms();
// "入住退房": current tenancies that started, and check-outs dated, within the
// days from..to (both included).
Query checkins(QDate from, QDate to);
Query checkouts(QDate from, QDate to);
// "欠费报警": rented rooms paid up to a day before today, with their current
// tenant (zkhname, lxdh, jzlx) and the days since (ts), oldest first.
Query arrears(const Dialect& d, QDate today);
// "合同到期": current tenancies ending within the lead (already ended ones
// too), with the days left (cy, negative once ended), soonest first.
Query contractsEnding(const Dialect& d, QDate today, int leadDays);

// "收租提醒": refills wcb with one row per rented room now due — receivable
// date reached, paid-up date not passed — and its tenant's readings: those of
// the tenant's bill of this month (is_cb true), else the present readings of
// the tenant's latest bill, else the check-in readings. One transaction;
// returns the rows written. Throws DbError (wcb then as it was).
int buildRentReminder(Database& db, const Settings& settings, QDate today);
// The work table's rows in the order written: read this month or not.
Query rentReminder(bool read);

} // namespace home
