/*
 * Computes one day's rent figures over occupied rooms with SQL sums and stores them as that day's
 * row. compute() keeps each sum as a double, then rounds every figure through Money so that the
 * derived outstanding() and collectionRate() work on cent values. record() replaces any earlier
 * row for the same day, and writes nothing when there is no rent base.
 */
#include "daily_stats.h"

#include "database.h"
#include "money.h"
#include "schema.h"

namespace daily_stats {

namespace {

// Occupied rooms: the room rows (flag=4) whose occupancy flag is set.
constexpr auto kOccupied = "flag=4 and expand10=1";

// scalar() is called with the given SQL and values; a null result from an empty set reads as 0.
double sum(Database& db, const QString& sql, const QVariantList& values = {}) {
    return db.scalar(sql, values).toDouble(); // an empty sum is null: 0
}

// Rounds by going through Money and back to yuan.
double toCents(double yuan) {
    return Money::fromYuan(yuan).yuan();
}

} // namespace

double Figures::outstanding() const {
    return toCents(balances + overdueRent);
}

// E.g. a base of 10000 with 1500 due and 500 overdue gives (1 - 2000/10000) * 100 = 80. A zero
// base returns 0 rather than dividing.
double Figures::collectionRate() const {
    if (rentBase == 0)
        return 0;
    return roundTo2((1.0 - (dueThisMonth + overdueMonthly) / rentBase) * 100.0);
}

Figures compute(Database& db, QDate day) {
    const Dialect& d = db.dialect();
    const QString month = day.toString(QStringLiteral("yyyyMM"));
    const QString dayKey = day.toString(QStringLiteral("yyyyMMdd"));
    const QString occupied = QLatin1String(kOccupied);
    // An overdue room: paid up to a day before today and not in this month.
    const QString overdue =
        QStringLiteral("%1<>? and %2<?").arg(d.monthKey("zjyxq"), d.dayKey("zjyxq"));
    const QString rent = schema::numberOf(QStringLiteral("expand5"));
    Figures f;
    f.day = day;
    // A tenancy without a room code must not empty the "not in" list.
    f.rentBase = sum(db,
                     QStringLiteral("select sum(%3) from baseinfo where %1 and "
                                    "code not in (select fw_code from client_into where istrue=1 "
                                    "and fw_code is not null and %2>?)")
                         .arg(occupied, d.monthKey("zjyxq_zx"), rent),
                     {month});
    f.balances = sum(db, QStringLiteral("select sum(yskye) from baseinfo where %1").arg(occupied));
    f.dueThisMonth = sum(db,
                         QStringLiteral("select sum(%3) from baseinfo "
                                        "where %1 and %2=?")
                             .arg(occupied, d.monthKey("zjyxq"), rent),
                         {month});
    // Overdue rooms' rent times the months from their paid-until date to the day.
    f.overdueRent = sum(db,
                        QStringLiteral("select sum(%1*%4) from baseinfo "
                                       "where %2 and %3")
                            .arg(d.monthsBetween("zjyxq", "?"), occupied, overdue, rent),
                        // the day appears twice in the months between
                        {day.toString(Qt::ISODate), day.toString(Qt::ISODate), month, dayKey});
    f.overdueMonthly = sum(db,
                           QStringLiteral("select sum(%3) from baseinfo "
                                          "where %1 and %2")
                               .arg(occupied, overdue, rent),
                           {month, dayKey});
    // The rounding comes after all the sums, so the derived figures use the rounded values.
    f.rentBase = toCents(f.rentBase);
    f.balances = toCents(f.balances);
    f.dueThisMonth = toCents(f.dueThisMonth);
    f.overdueRent = toCents(f.overdueRent);
    f.overdueMonthly = toCents(f.overdueMonthly);
    return f;
}

// A zero rent base returns nothing and leaves the transaction uncommitted, so nothing is written.
// Otherwise the delete and insert keep one row per day.
std::optional<Figures> record(Database& db, QDate day) {
    Transaction tx(db);
    const Figures f = compute(db, day);
    if (f.rentBase == 0)
        return std::nullopt;
    const QString text = day.toString(Qt::ISODate);
    db.exec(QStringLiteral("delete from ws_zs where tjrq=?"), {text});
    db.exec(QStringLiteral("insert into ws_zs(tjrq,hj_zj,wsf,yskye,wcl) values(?,?,?,?,?)"),
            {text, f.rentBase, f.dueThisMonth, f.outstanding(), f.collectionRate()});
    tx.commit();
    return f;
}

} // namespace daily_stats
