/*
 * Rebuilds start_month_yw, the table of money due and received per room, and serves it to the
 * window. analyse empties the table and runs its steps in order inside one transaction that is
 * committed only after the last step. The steps are rooms, then the month strip computed in
 * memory, arrears, vacant rooms, this month, relets, and finally deposits and idle days. Later
 * steps read columns written by earlier ones, such as the month marks, tfdate and expand10, so the
 * order must be kept. counters, rows and the tone functions then read the finished table through
 * shared filter conditions.
 */
#include "receivable.h"

#include "database.h"
#include "receivable_marks.h"
#include "row.h"
#include "schema.h"
#include "stored_dates.h"

#include <QHash>

namespace receivable {

namespace {

// Decodes a UTF-8 literal; used for the Chinese labels bound as values and used as captions.
QString t(const char* text) {
    return QString::fromUtf8(text);
}

// Fills pattern with prefix as %1 and each number from `from` to `to` inclusive as %2, then joins
// the results with commas. For example, numbered("zj", 1, 3, "%1%2=?") gives "zj1=?,zj2=?,zj3=?".
QString numbered(const char* prefix, int from, int to, const char* pattern) {
    QStringList parts;
    for (int i = from; i <= to; ++i)
        parts << QString::fromUtf8(pattern).arg(QLatin1String(prefix)).arg(i);
    return parts.join(QLatin1Char(','));
}

// The days of the analysis: today, the first of this month and of the next.
struct Day {
    QDate today;
    QString t10;
    // monthStart and nextMonthStart bound the current month as the half-open range monthStart <=
    // date < nextMonthStart.
    QString monthStart;
    QString nextMonthStart;
    int year;
    int month;
    // nextMonthStart is taken from the first of the month, so December rolls over into January of
    // the next year.
    explicit Day(QDate d)
        : today(d), t10(storedDates::text(d)),
          monthStart(storedDates::text(QDate(d.year(), d.month(), 1))),
          nextMonthStart(storedDates::text(QDate(d.year(), d.month(), 1).addMonths(1))),
          year(d.year()), month(d.month()) {}
};

// Steps 1-4: one row per occupied room (its current tenancy), then one per
// vacant room. A tenancy that started in this month (of any year) brings the
// deposit and the rent taken at check-in.
void fillRooms(Database& db, const Day& day) {
    const Dialect& d = db.dialect();
    const QString yes = d.boolean(true);
    // Compares characters 5-6 of the dialect's month key of startdate with the bound zero-padded
    // month ("03" in March); the year is not compared.
    const QString startedNow =
        QStringLiteral("substr(%1,5,2)=?").arg(d.monthKey(QStringLiteral("b.startdate")));
    // Names this month's strip amount column (zj3 in March). It receives the check-in rent yjfy
    // for tenancies started this month, and 0 for all others.
    const QString zjNow = QStringLiteral("zj%1").arg(day.month);
    // The three bound values are, in order, "入住" for sflx, then the two-digit month once for each
    // use of startedNow. zj takes the monthly rent from expand5, zlq takes the months from start
    // to end, and zjyxq_ys takes the paid-until date moved back by tq_ts days. The join adds one
    // row per current tenancy of each room.
    db.exec(QStringLiteral(
                "insert into start_month_yw(sflx,tfdate,cfdate,mj,jfdate,hth,mj1,hj,fw_id,fw_code,"
                "glc,yskye,zjyxq,bm_id,startdate,enddate,jzlx,khname,zj,zlq,htze,expand10,tp,"
                "zjyxq_ys,yj,%1) "
                "select ?,a.expand9,a.www_date,coalesce(a.expand1,'0'),b.jfdate,b.hth,b.lxdh,"
                "b.hj,a.id,a.code,a.expand30,coalesce(a.yskye,0),a.zjyxq,a.bm_id,b.startdate,"
                "b.enddate,b.jzlx,b.zkhname,%6,%2,b.bszj,a.expand10,a.tp,%3,"
                "case when %4 then b.sbyj else 0 end,case when %4 then b.yjfy else 0 end "
                "from baseinfo a join client_into b on a.code=b.fw_code "
                "where a.flag=4 and b.istrue=%5")
                .arg(zjNow, d.monthsBetween(QStringLiteral("b.startdate"), "b.enddate"),
                     d.addDays(QStringLiteral("a.zjyxq"), QStringLiteral("-a.tq_ts")), startedNow,
                     yes, schema::numberOf(QStringLiteral("a.expand5"))),
            {t("入住"), QStringLiteral("%1").arg(day.month, 2, 10, QLatin1Char('0')),
             QStringLiteral("%1").arg(day.month, 2, 10, QLatin1Char('0'))});
    // Vacant rooms (expand10 false) get a row carrying only room facts, so the later steps, which
    // test expand10, can tell them apart.
    db.exec(QStringLiteral("insert into start_month_yw(tfdate,cfdate,mj,fw_id,fw_code,glc,bm_id,"
                           "expand10,tp) select expand9,www_date,coalesce(expand1,'0'),id,code,"
                           "expand30,bm_id,expand10,tp from baseinfo where flag=4 and expand10=%1")
                .arg(d.boolean(false)));
}

// A dialect expression may name its placeholder more than once: the value
// bound once per use.
QVariantList repeated(const QVariant& value, const QString& expression) {
    QVariantList out;
    // Binds the value once for each '?' in the expression; for example, an expression with two
    // placeholders yields the value twice.
    for (qsizetype i = expression.count(QLatin1Char('?')); i > 0; --i)
        out << value;
    return out;
}

QString tenancyKey(const QString& room, const QString& contract) {
    // The 0x1f separator keeps keys distinct: room "A1" with contract "23" and room "A12" with
    // contract "3" would both give "A123" if simply joined.
    return room + QChar(0x1f) + contract;
}

// bills and daysAfterStart are parallel, with one entry per collected bill; checkins are kept
// apart.
struct Periods {
    std::vector<PaidPeriod> bills;
    std::vector<int> daysAfterStart;
    std::vector<PaidPeriod> checkins;
};

// Every collected bill and every check-in of the analysed tenancies, read
// once and grouped by tenancy in the order they were billed.
QHash<QString, Periods> readPeriods(Database& db) {
    const Dialect& d = db.dialect();
    QHash<QString, Periods> out;
    // Both reads are limited to contracts present in the freshly filled table, so fillRooms must
    // run before this.
    const QString analysed = QStringLiteral("hth in (select hth from start_month_yw)");
    // Reads collected bills (isover true) in thismonth then id order. Columns 4 and 5 are the
    // month keys of cb_update and zjyxq. Column 6 is the dialect's day count between cb_update and
    // cldate, which lateDays consumes.
    for (const Row& r :
         db.select(QStringLiteral(
                       "select fw_code,hth,jfdate,fwzj,%1,%2,%3 from cb where isover=%4 and %5 "
                       "order by thismonth,id")
                       .arg(d.monthKey("cb_update"), d.monthKey("zjyxq"),
                            d.daysBetween("cb_update", "cldate"), d.boolean(true), analysed))) {
        Periods& p = out[tenancyKey(r.text(0), r.text(1))];
        // Each bill becomes a period from its cb_update month to its paid-until month, with its
        // charge day and rent, marked ByBill.
        p.bills.push_back({r.text(4), r.text(5), static_cast<int>(r.integer(2)),
                           Money::fromYuan(r.number(3)), ByBill});
        p.daysAfterStart.push_back(static_cast<int>(r.integer(6)));
    }
    for (const Row& r :
         db.select(QStringLiteral("select fw_code,hth,jfdate,yjfy,%1,%2 from client_into where %3 "
                                  "order by id")
                       .arg(d.monthKey("startdate"), d.monthKey("zjyxq_zx"), analysed))) {
        // Each check-in covers its startdate month to its zjyxq_zx month, with its charge day and
        // check-in rent yjfy, marked ByCheckin.
        out[tenancyKey(r.text(0), r.text(1))].checkins.push_back(
            {r.text(4), r.text(5), static_cast<int>(r.integer(2)), Money::fromYuan(r.number(3)),
             ByCheckin});
    }
    return out;
}

// Step 5: the month strip and the days paid late of every row, worked out in
// memory and written back by one prepared statement.
void markMonths(Database& db, const Day& day, const Progress& progress) {
    const QHash<QString, Periods> periods = readPeriods(db);
    // Columns are read by position: 0 id, 1 fw_code, 2 hth, 3 expand10, 4 paid-until month key, 5
    // hj, and 6-17 zj1..zj12. The indices used below depend on this order.
    const std::vector<Row> rooms = db.select(
        QStringLiteral("select id,fw_code,hth,expand10,%1 as paid,hj,%2 from start_month_yw")
            .arg(db.dialect().monthKey("zjyxq"), numbered("zj", 1, 12, "%1%2")));
    // One statement is reused for every row. Its 27 values go month1..month12, zj1..zj12, hj,
    // cjts, then id, matching the order the loop appends them.
    const QString write =
        QStringLiteral("update start_month_yw set %1,%2,hj=?,cjts=? where id=?")
            .arg(numbered("month", 1, 12, "%1%2=?"), numbered("zj", 1, 12, "%1%2=?"));
    const int total = static_cast<int>(rooms.size());
    int done = 0;
    for (const Row& room : rooms) {
        MonthStrip strip;
        // The strip starts from the stored amounts, so the check-in rent put into this month's
        // column by fillRooms is kept.
        for (std::size_t i = 0; i < 12; ++i)
            strip.amount[i] = room.money(static_cast<int>(6 + i));
        strip.total = room.money(5);
        int late = 0;
        const QString contract = room.text(2);
        // Rows with no contract, the vacant rooms, skip the bill and check-in marking and get only
        // the paid-until marking below.
        if (!contract.isEmpty()) {
            const Periods p = periods.value(tenancyKey(room.text(1), contract));
            for (const PaidPeriod& bill : p.bills)
                markPaidPeriod(strip, bill, day.year, day.month);
            late = lateDays(p.daysAfterStart);
            for (const PaidPeriod& checkin : p.checkins)
                markPaidPeriod(strip, checkin, day.year, day.month);
        }
        markPaidUntil(strip, room.text(4), day.year);
        QVariantList values;
        for (const int mark : strip.mark)
            values << mark;
        for (const Money& amount : strip.amount)
            values << amount.yuan();
        // Late days are written only for occupied rooms; a row with expand10 false gets 0.
        values << strip.total.yuan() << (room.boolean(3) ? late : 0) << room.integer(0);
        db.exec(write, values);
        // progress is optional. It receives the rows done and the total after each write, for
        // example (3, 120).
        if (progress)
            progress(++done, total);
    }
}

// Step 6: overdue whole months times the monthly rent, plus the balance.
void arrears(Database& db, const Day& day) {
    const Dialect& d = db.dialect();
    const QString yes = d.boolean(true);
    const QString months = d.monthsBetween(QStringLiteral("zjyxq"), QStringLiteral("?"));
    // First pass: for occupied rooms paid until a date before today but outside the current month,
    // dqqf gets the whole months from zjyxq to today. The months expression's placeholders take
    // today, then the three conditions bind today, monthStart and nextMonthStart.
    db.exec(QStringLiteral("update start_month_yw set dqqf=%1 where expand10=%2 and zjyxq<? and "
                           "not (zjyxq>=? and zjyxq<?)")
                .arg(months, yes),
            repeated(day.t10, months) + QVariantList{day.t10, day.monthStart, day.nextMonthStart});
    // Second pass turns months into money; for example, 3 months at a rent of 1500 give 4500.
    db.exec(QStringLiteral("update start_month_yw set dqqf=round(dqqf*zj,2) where expand10=%1 and "
                           "dqqf<>0")
                .arg(yes));
    // Third pass adds any prior balance yskye; for example, 4500 plus 200 gives 4700.
    db.exec(QStringLiteral("update start_month_yw set dqqf=round(dqqf+coalesce(yskye,0),2) where "
                           "expand10=%1 and coalesce(yskye,0)<>0")
                .arg(yes));
}

// The twelve fee columns that every check-out and bill total carries over. sums and feeAssignments
// both walk this list, so the column names they produce line up.
const char* const kFees[] = {"dsf",    "swf",    "field1", "field2", "field3", "field4",
                             "field5", "field6", "rsfy",   "lsfy",   "ydfy",   "mqfy"};

// Null-safe sums by room for an update … from: the named columns, then the fees.
QString sums(std::initializer_list<const char*> columns) {
    QStringList parts;
    const auto add = [&parts](const char* c) {
        // For example, sums({"ssje"}) starts with "round(sum(coalesce(ssje,0)),2) as ssje" and is
        // followed by the twelve fee sums.
        parts << QStringLiteral("round(sum(coalesce(%1,0)),2) as %1").arg(QLatin1String(c));
    };
    for (const char* c : columns)
        add(c);
    for (const char* c : kFees)
        add(c);
    return parts.join(QLatin1Char(','));
}

QString feeAssignments(bool add) {
    // add true accumulates onto the row's value, as in "dsf=start_month_yw.dsf+t.dsf"; add false
    // replaces it, as in "dsf=t.dsf".
    QStringList parts;
    for (const char* c : kFees)
        parts << (add ? QStringLiteral("%1=start_month_yw.%1+t.%1") : QStringLiteral("%1=t.%1"))
                     .arg(QLatin1String(c));
    return parts.join(QLatin1Char(','));
}

// Step 7: this month's check-outs and bills of the vacant rooms.
void vacantRooms(Database& db, const Day& day) {
    const QString no = db.dialect().boolean(false);
    // This month's check-outs with a nonzero thfz, summed per room, overwrite the vacant row: the
    // refund and the four deposits are negated, the type becomes "退房" and the fees are replaced.
    // This runs first because the next statement adds onto bysf, fwzj and the fees.
    db.exec(QStringLiteral(
                "update start_month_yw set bysf=-t.tfje,sflx=?,fwzj=t.thfz,yj1=-t.yj1,yj2=-t.yj2,"
                "yj3=-t.yj3,yj4=-t.yj4,%1 from (select fw_code,%2 from tf where thfz<>0 and "
                "tfdate>=? and tfdate<? group by fw_code) t "
                "where start_month_yw.fw_code=t.fw_code and start_month_yw.expand10=%3")
                .arg(feeAssignments(false), sums({"tfje", "thfz", "yj1", "yj2", "yj3", "yj4"}), no),
            {t("退房"), day.monthStart, day.nextMonthStart});
    // Bills whose paid-until date falls in this month then add onto the same vacant rows. Their
    // type "收租水电" replaces "退房" when a room has both.
    db.exec(QStringLiteral(
                "update start_month_yw set bysf=round(start_month_yw.bysf+t.ssje,2),sflx=?,"
                "fwzj=round(start_month_yw.fwzj+t.fwzj,2),%1 from (select fw_code,%2 from cb where "
                "zjyxq>=? and zjyxq<? group by fw_code) t "
                "where start_month_yw.fw_code=t.fw_code and start_month_yw.expand10=%3")
                .arg(feeAssignments(true), sums({"ssje", "fwzj"}), no),
            {t("收租水电"), day.monthStart, day.nextMonthStart});
}

// Step 8: this month's received and unpaid rent.
void thisMonth(Database& db, const Day& day) {
    const QString mark = QStringLiteral("month%1").arg(day.month);
    const QString amount = QStringLiteral("zj%1").arg(day.month);
    const QString yes = db.dialect().boolean(true);
    // The current month is never shown as covered by the paid-until date alone.
    db.exec(QStringLiteral("update start_month_yw set %1=0 where %1=3").arg(mark));
    db.exec(
        QStringLiteral("update start_month_yw set bysf=%2 where %1 in (1,2)").arg(mark, amount));
    // Runs after the reset above, so a current month that was marked 3 now counts its rent as
    // unpaid. Marks 1 and 2 count it as received.
    db.exec(QStringLiteral("update start_month_yw set byws=%2 where %1=0").arg(mark, amount));
    // Occupied rows drop the tfdate copied from expand9. The check-out test just below and the
    // idle-day step therefore see only the vacant rows' dates.
    db.exec(QStringLiteral("update start_month_yw set tfdate=null where expand10=%1").arg(yes));
    // An occupied room whose receivable date is still ahead of today shows no receivable date.
    db.exec(
        QStringLiteral("update start_month_yw set zjyxq_ys=null where expand10=%1 and zjyxq_ys>?")
            .arg(yes),
        {day.t10});
    // A room vacated this month shows its refunded rent as received and the sum of its four
    // deposits as this month's deposit.
    db.exec(QStringLiteral("update start_month_yw set bysf=fwzj,yj=yj1+yj2+yj3+yj4 where fwzj>0 "
                           "and tfdate>=? and tfdate<?"),
            {day.monthStart, day.nextMonthStart});
}

// Step 9: a room let again this month carries the last check-out before it.
void reletRooms(Database& db, const Day& day) {
    // Groups check-outs per room and date, and the max subquery keeps only each room's latest
    // date. That check-out's refund, penalty and fees are added to rows whose current month is
    // marked 2, and its four deposits are subtracted from yj. The two-string arg fills %1 and %2,
    // and the trailing arg fills %3 with the month.
    db.exec(QStringLiteral("update start_month_yw set "
                           "bysf=round(start_month_yw.bysf+t.thfz,2),tfdate=t.tfdate,"
                           "fwzj=round(start_month_yw.fwzj+t.thfz,2),"
                           "wyj=round(start_month_yw.wyj+t.wyj,2),"
                           "yj=round(start_month_yw.yj-(t.yj1+t.yj2+t.yj3+t.yj4),2),%1 "
                           "from (select fw_code,tfdate,%2 from tf group by fw_code,tfdate) t "
                           "where start_month_yw.month%3=2 and start_month_yw.fw_code=t.fw_code "
                           "and t.tfdate=(select max(tfdate) from tf x where x.fw_code=t.fw_code)")
                .arg(feeAssignments(true), sums({"thfz", "wyj", "yj1", "yj2", "yj3", "yj4"}))
                .arg(day.month));
}

// Steps 10-11: reservation deposits held for vacant rooms, then idle days.
void depositsAndIdleDays(Database& db, const Day& day) {
    const Dialect& d = db.dialect();
    // Sums expand12 over the flag 29 rows per room code. Only a positive total sets dj, and only
    // on vacant rows.
    db.exec(QStringLiteral("update start_month_yw set dj=t.held from (select code,"
                           "round(sum(expand12),2) as held from baseinfo where flag=29 "
                           "group by code) t where start_month_yw.expand10=%1 and "
                           "start_month_yw.fw_code=t.code and t.held>0")
                .arg(d.boolean(false)));
    // A row with both a check-out date and a client counts its idle days from the check-out to the
    // new contract start.
    db.exec(QStringLiteral("update start_month_yw set xzts=%1 where tfdate is not null and "
                           "not %2")
                .arg(d.daysBetween("tfdate", "startdate"), d.isEmpty("khname")));
    const QString sinceVacated = d.daysBetween("tfdate", "?");
    // A row with a check-out date and no client counts from the check-out to today, with today
    // bound once per placeholder.
    db.exec(QStringLiteral("update start_month_yw set xzts=%1 where tfdate is not null and %2")
                .arg(sinceVacated, d.isEmpty("khname")),
            repeated(day.t10, sinceVacated));
}

QString expiryLimit(QDate today, int expiryDays) {
    // For example, with expiryDays 30, a today on the 1st gives a limit of the 31st.
    return storedDates::text(today.addDays(expiryDays));
}

struct Condition {
    QString sql;
    QVariantList values;
};

// Returns each filter's where-clause with its values. Receivable means the receivable date has
// come and the paid-until date has not passed; Arrears means paid-until is before today; Expiring
// means the contract ends within expiryDays. All returns an empty condition, which rows treats as
// no where-clause.
Condition conditionOf(const Dialect& d, Filter f, QDate today, int expiryDays) {
    const QString t10 = storedDates::text(today);
    const QString yes = d.boolean(true);
    switch (f) {
    case Filter::Idle:
        return {QStringLiteral("expand10=%1").arg(d.boolean(false)), {}};
    case Filter::Receivable:
        return {QStringLiteral("expand10=%1 and zjyxq_ys<=? and zjyxq>=?").arg(yes), {t10, t10}};
    case Filter::Arrears:
        return {QStringLiteral("expand10=%1 and zjyxq<?").arg(yes), {t10}};
    case Filter::Expiring:
        return {QStringLiteral("expand10=%1 and enddate<=?").arg(yes),
                {expiryLimit(today, expiryDays)}};
    case Filter::All:
        break;
    }
    return {};
}

QString integritySql(const Dialect& d) {
    // The score is 100 minus the late days. For example, cjts 0 gives "100分 ★★★", 5 gives "95分
    // ★★", 45 gives "55分 不诚信", and 70 gives "70分" with no stars. Vacant rows get no text.
    const QString score = QStringLiteral("(100-coalesce(cjts,0))");
    return QStringLiteral("case when expand10=%1 then cast(%2 as text)||'分'||case "
                          "when %2>=100 then ' ★★★' when %2>=90 then ' ★★' when %2>=80 then ' ★' "
                          "when %2<60 then ' 不诚信' else '' end end")
        .arg(d.boolean(true), score);
}

} // namespace

Outcome analyse(Database& db, QDate today, const Progress& progress) {
    const Day day(today);
    try {
        Transaction tx(db);
        // The table is emptied inside the transaction, together with the rebuild.
        db.exec(QStringLiteral("delete from start_month_yw"));
        fillRooms(db, day);
        markMonths(db, day, progress);
        arrears(db, day);
        vacantRooms(db, day);
        thisMonth(db, day);
        reletRooms(db, day);
        depositsAndIdleDays(db, day);
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        // A DbError from any step ends the run and is reported as one message, with the store's
        // text appended to the prefix.
        return Outcome::failure(QStringLiteral("应收已收表分析失败：") + e.message());
    }
}

Counters counters(Database& db, QDate today, int expiryDays) {
    const Dialect& d = db.dialect();
    QStringList sums;
    QVariantList values;
    // All four counts come from one query. Each filter becomes a sum-of-case column, and its
    // values are appended in the same order so the placeholders line up. All is not counted.
    for (const Filter f : {Filter::Idle, Filter::Receivable, Filter::Arrears, Filter::Expiring}) {
        const Condition c = conditionOf(d, f, today, expiryDays);
        sums << QStringLiteral("coalesce(sum(case when %1 then 1 else 0 end),0)").arg(c.sql);
        values << c.values;
    }
    std::optional<Row> row;
    try {
        row = db.selectOne(
            QStringLiteral("select %1 from start_month_yw").arg(sums.join(QLatin1Char(','))),
            values);
    } catch (const DbError&) {
        return {}; // logged by the store; the buttons then read "(0)"
    }
    // A query that returns no row also yields zero counts.
    if (!row)
        return {};
    return {static_cast<int>(row->integer(0)), static_cast<int>(row->integer(1)),
            static_cast<int>(row->integer(2)), static_cast<int>(row->integer(3))};
}

QString caption(const QString& word, int count) {
    // For example, caption("闲置", 3) gives "闲置(3)".
    return QStringLiteral("%1(%2)").arg(word).arg(count);
}

journal::Query rows(const Database& db, Filter filter, QDate today, int expiryDays,
                    const QString& building) {
    const Dialect& d = db.dialect();
    Condition c = conditionOf(d, filter, today, expiryDays);
    if (!building.isEmpty()) {
        // The building test is joined with "and" only when the filter already has a condition. For
        // example, Idle with building "A" binds {"A"}, while All with "A" gives "glc=?" alone.
        c.sql += (c.sql.isEmpty() ? QString() : QStringLiteral(" and ")) + QStringLiteral("glc=?");
        c.values << building;
    }
    // cxdj carries the integrity text, and cell1..cell12 are empty text columns added to every
    // row.
    QString sql = QStringLiteral("select *,%1 as cxdj,%2 from start_month_yw")
                      .arg(integritySql(d), numbered("cell", 1, 12, "'' as %1%2"));
    if (!c.sql.isEmpty())
        sql += QStringLiteral(" where ") + c.sql;
    return {sql + QStringLiteral(" order by bm_id,fw_code,id"), c.values};
}

QString monthField(int month) {
    return QStringLiteral("month%1").arg(month);
}

QString monthCell(int month) {
    return QStringLiteral("cell%1").arg(month);
}

bool validMobile(const QString& phone) {
    // Checks the length only, so any 11-character text passes.
    return phone.size() == 11;
}

std::vector<Column> columns() {
    using K = journal::ColumnKind;
    const QString basic = t("基础资料"), year = t("年度收租情况"), other = t("其他情况"),
                  now = t("本月费用情况");
    // Each entry pairs a grid column with its header band. The twelve month columns read the
    // month1..month12 marks under the captions 一 to 十二.
    std::vector<Column> c = {{{"glc", "楼栋号", K::Text, true}, basic},
                             {{"fw_code", "房号", K::Text, true}, basic},
                             {{"khname", "客户名称", K::Text, true}, basic},
                             {{"mj1", "联系电话", K::Text, true}, basic},
                             {{"jzlx", "收费类型", K::Text, true}, basic, true},
                             {{"expand10", "已入住", K::Text, true}, basic, true}};
    static const char* const names[] = {"一", "二", "三", "四", "五",   "六",
                                        "七", "八", "九", "十", "十一", "十二"};
    for (int m = 1; m <= 12; ++m)
        c.push_back({{monthField(m), t(names[m - 1])}, year});
    c.push_back({{"zjyxq_ys", "应收日期", K::Date}, other});
    c.push_back({{"zjyxq", "租金有效期", K::Date}, other});
    c.push_back({{"cxdj", "诚信"}, other});
    c.push_back({{"enddate", "合同结束日期", K::Date}, other});
    c.push_back({{"tfdate", "退房日期", K::Date}, other});
    c.push_back({{"wyj", "违约金", K::Money}, other});
    c.push_back({{"xzts", "闲置天", K::Whole}, other});
    c.push_back({{"jfdate", "收费日", K::Whole}, other, true});
    c.push_back({{"zj", "月租金", K::Money}, now});
    c.push_back({{"dj", "定金", K::Money}, now});
    c.push_back({{"bysf", "已收租金", K::Money}, now});
    c.push_back({{"byws", "未收租金", K::Money}, now});
    c.push_back({{"yj", "本月押金", K::Money}, now});
    c.push_back({{"tp", "特殊标志"}, now});
    return c;
}

// Vacant rows and months after the current one get no tone. A month holding the paid-until date
// turns red when the charge day is nonzero, whatever its mark. Otherwise the mark chooses the
// tone, and an unmarked month is red only once paid-until has passed. For example, with today in
// June and paid-until in April, an unmarked May is red.
Tone monthTone(const Row& row, int month, QDate today) {
    if (!row.boolean(QStringLiteral("expand10")) || today.month() < month)
        return Tone::None;
    const QDate paidUntil = row.date(QStringLiteral("zjyxq"));
    if (paidUntil.isValid() && row.integer(QStringLiteral("jfdate")) != 0 &&
        paidUntil.month() == month)
        return Tone::Red; // the month falls due
    switch (row.integer(monthField(month))) {
    case ByBill:
        return Tone::Blue;
    case ByCheckin:
        return Tone::Yellow;
    case ByPaidUntil:
        return Tone::Silver;
    default:
        return paidUntil.isValid() && paidUntil < today ? Tone::Red : Tone::None;
    }
}

// Only zjyxq_ys, zjyxq and enddate are toned, and only on occupied rows. For example, with
// expiryDays 30, a contract ending within the next 30 days, or already ended, turns yellow.
Tone columnTone(const Row& row, const QString& field, QDate today, int expiryDays) {
    if (!row.boolean(QStringLiteral("expand10")))
        return Tone::None;
    const QDate paidUntil = row.date(QStringLiteral("zjyxq"));
    if (field == QLatin1String("zjyxq_ys")) {
        const QDate receivable = row.date(field);
        return receivable.isValid() && paidUntil.isValid() && receivable <= today &&
                       today <= paidUntil
                   ? Tone::Yellow
                   : Tone::None;
    }
    if (field == QLatin1String("zjyxq"))
        return paidUntil.isValid() && paidUntil < today ? Tone::Red : Tone::None;
    if (field == QLatin1String("enddate")) {
        const QDate end = row.date(field);
        return paidUntil.isValid() && end.isValid() && today >= end.addDays(-expiryDays)
                   ? Tone::Yellow
                   : Tone::None;
    }
    return Tone::None;
}

} // namespace receivable
