/*
 * Computes the home page's chart series: occupied rooms at each month's end, income and expense
 * per month from the financial journal, and rented rooms grouped by how many days their rent is
 * overdue. The two month series share monthStarts and label, so both list the same months, oldest
 * first, under "yyyy-MM" labels. Rows from the database are matched into those ready-made slots,
 * and slots with no row stay at 0.
 */
#include "home_charts.h"

#include "database.h"
#include "db_error.h"
#include "journal.h"
#include "schema.h"

namespace home {

namespace {

QDate firstOfMonth(QDate d) {
    return QDate(d.year(), d.month(), 1);
}

// The first days of the months asked for, oldest first.
std::vector<QDate> monthStarts(QDate today, int months) {
    std::vector<QDate> starts;
    // Example: months 3 gives the first days of two months ago, last month and this month, in that
    // order; months 0 gives none.
    for (int i = months - 1; i >= 0; --i)
        starts.push_back(firstOfMonth(today).addMonths(-i));
    return starts;
}

QString label(QDate d) {
    return d.toString(QStringLiteral("yyyy-MM"));
}

} // namespace

std::vector<MonthOccupancy> occupancyByMonth(Database& db, QDate today, int months) {
    const int rooms =
        db.scalar(QStringLiteral("select count(*) from baseinfo where flag=4")).toInt();
    std::vector<MonthOccupancy> out;
    QStringList ends;
    QVariantList values;
    for (const QDate& start : monthStarts(today, months)) {
        // The current month ends today, so its count reflects tenancies as they stand now, not at
        // the month's end.
        const QDate end = std::min(start.addMonths(1).addDays(-1), today);
        out.push_back({label(start), 0, rooms});
        ends << QStringLiteral("(?,?)");
        values << label(start) << end.toString(Qt::ISODate);
    }
    // A tenancy occupies its room from its start until its check-out.
    const auto rows =
        db.select(QStringLiteral("with ends(m, e) as (values %1) "
                                 "select m, (select count(distinct fw_id) from client_into "
                                 "where startdate<=e and (istrue=1 or tfdate>e)) from ends")
                      .arg(ends.join(QLatin1Char(','))),
                  values);
    // Rows are paired with months by position; the bounds check leaves months that got no row at
    // 0.
    for (size_t i = 0; i < rows.size() && i < out.size(); ++i)
        out[i].occupied = rows[i].valueAt(1).toInt();
    return out;
}

std::vector<MonthMoney> incomeExpenseByMonth(Database& db, QDate today, int months) {
    const std::vector<QDate> starts = monthStarts(today, months);
    // The journal is rebuilt from the first month's start to today, replacing whatever dzday held
    // before.
    const Outcome built = journal::build(db, {starts.front(), today});
    if (!built)
        throw DbError(built.message);
    std::vector<MonthMoney> out;
    for (const QDate& start : starts)
        out.push_back({label(start), 0, 0});
    // The first six characters of thismonth are read as year and month and reshaped into the same
    // yyyy-MM labels the slots use.
    const auto rows = db.select(QStringLiteral(
        "select substr(thismonth,1,4)||'-'||substr(thismonth,5,2) as m, round(sum(srxm),2), "
        "round(sum(zcxm),2) from dzday group by m"));
    for (const Row& r : rows)
        for (MonthMoney& m : out)
            if (m.month == r.valueAt(0).toString()) {
                m.income = r.valueAt(1).toDouble();
                m.expense = r.valueAt(2).toDouble();
            }
    return out;
}

std::vector<ArrearsAge> arrearsByAge(Database& db, QDate today) {
    struct Bucket {
        const char* label;
        int from; // days overdue, both included
        int to;
    };
    static constexpr Bucket buckets[] = {{"1-30天", 1, 30},
                                         {"31-90天", 31, 90},
                                         {"91-180天", 91, 180},
                                         {"181-365天", 181, 365},
                                         {"一年以上", 366, 1 << 30}};
    // Days from the paid-up date to today. Each of the five case branches holds its own
    // placeholder, so today is bound five times, plus once more for the zjyxq<? filter.
    const QString days = db.dialect().daysBetween("zjyxq", "?");
    QStringList cases;
    // Example: a room paid up 45 days before today falls between 31 and 90 and gets bucket 1.
    for (int i = 0; i < 5; ++i)
        cases << QStringLiteral("when %1 between %2 and %3 then %4")
                     .arg(days)
                     .arg(buckets[i].from)
                     .arg(buckets[i].to)
                     .arg(i);
    QVariantList values;
    for (int i = 0; i < 5; ++i)
        values << today.toString(Qt::ISODate);
    values << today.toString(Qt::ISODate);
    const auto rows = db.select(
        QStringLiteral("select case %1 end as k, count(*), "
                       "sum(%2) from baseinfo "
                       "where flag=4 and expand10=1 and zjyxq<? group by k")
            .arg(cases.join(QLatin1Char(' ')), schema::numberOf(QStringLiteral("expand5"))),
        values);
    std::vector<ArrearsAge> out;
    for (const Bucket& b : buckets)
        out.push_back({QString::fromUtf8(b.label), 0, 0});
    for (const Row& r : rows) {
        const int k = r.valueAt(0).toInt();
        // A row that matches no branch has a null key. It is dropped rather than counted in bucket
        // 0, the value toInt would give it.
        if (!r.valueAt(0).isNull() && k >= 0 && k < 5) {
            out[size_t(k)].rooms = r.valueAt(1).toInt();
            out[size_t(k)].rent = r.valueAt(2).toDouble();
        }
    }
    return out;
}

} // namespace home
