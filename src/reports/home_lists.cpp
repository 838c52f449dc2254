/*
 * Builds the SQL and bound values for the home page's lists, and fills the wcb work table behind
 * the rent-reminder list. Each list function only returns a Query for the caller to run.
 * buildRentReminder is the one that writes, and rentReminder shows today's rows only after it has
 * run.
 */
#include "home_lists.h"

#include "database.h"
#include "schema.h"
#include "settings.h"

namespace home {

namespace {

QString iso(QDate d) {
    return d.toString(Qt::ISODate);
}

} // namespace

Query vacantRooms() {
    // Lists only rooms with expand10=0, the occupancy flag that data tidying maintains. The left
    // join keeps rooms whose type record is missing, with a null fwlx_code.
    return {QStringLiteral("select a.*, t.code as fwlx_code from baseinfo a "
                           "left join baseinfo t on t.id=a.expand8 "
                           "where a.flag=4 and a.expand10=0 order by a.bm_id, a.id"),
            {}};
}

// Dates are compared as their stored text so the range needs no per-row key.
Query checkins(QDate from, QDate to) {
    // The upper bound is the day after to, so the whole last day is included; from equal to to
    // gives a single day.
    return {QStringLiteral("select * from client_into where istrue=1 and startdate>=? and "
                           "startdate<? order by startdate, id"),
            {iso(from), iso(to.addDays(1))}};
}

Query checkouts(QDate from, QDate to) {
    return {QStringLiteral("select * from tf where tfdate>=? and tfdate<? order by tfdate, id"),
            {iso(from), iso(to.addDays(1))}};
}

Query arrears(const Dialect& d, QDate today) {
    // Rooms whose paid-up date is before today; the newest current tenancy
    // names the tenant, so a room shows once.
    return {
        QStringLiteral("select a.expand30 as glc, a.code as fw_code, a.expand5 as fwzj, "
                       "a.id as kh_id, a.zjyxq, b.zkhname, b.lxdh, b.jzlx, "
                       "%1 as ts from baseinfo a "
                       "left join client_into b on b.id=(select max(id) from client_into "
                       "where fw_id=a.id and istrue=1) "
                       "where a.flag=4 and a.expand10=1 and a.zjyxq<? order by a.zjyxq, a.bm_id")
            .arg(d.daysBetween("a.zjyxq", "?")),
        {iso(today), iso(today)}};
}

Query contractsEnding(const Dialect& d, QDate today, int leadDays) {
    // The first placeholder is today, for the day count; the second is the last day of the lead.
    // Example: leadDays 30 lists contracts ending up to 30 days ahead, plus every one already
    // ended, whose cy is negative.
    return {QStringLiteral("select *, %1 as cy from client_into where istrue=1 and enddate<=? "
                           "order by enddate, id")
                .arg(d.daysBetween("?", "enddate")),
            {iso(today), iso(today.addDays(leadDays))}};
}

int buildRentReminder(Database& db, const Settings& settings, QDate today) {
    const Dialect& d = db.dialect();
    // key is the day as yyyyMMdd, compared with the dialect's day keys; month is yyyyMM, compared
    // with a bill's thismonth.
    const QString key = today.toString(QStringLiteral("yyyyMMdd"));
    const QString month = today.toString(QStringLiteral("yyyyMM"));
    // The month due: the rent's paid-up month, or with utilities collected
    // every month the month after the utilities' paid-up day.
    const QString dueMonth = settings.login.qxcb
                                 ? QStringLiteral("case when b.jfdate=0 then %1 else %2 end")
                                       .arg(d.monthKey(d.addDays("a.zjyxq_sd", "1")),
                                            d.monthKey(d.addMonths("a.zjyxq_sd", "1")))
                                 : d.monthKey("a.zjyxq");
    // Clearing and refilling share one transaction, so a failure leaves the previous list in
    // place.
    Transaction tx(db);
    db.exec(QStringLiteral("delete from wcb"));
    // The due month built above goes into ts. A room is listed when its receivable day key is on
    // or before today, its paid-up day key on or after today, and its tenancy's jfdate is not
    // negative. Readings start as the check-in readings, in both present and previous columns.
    // Rows with jfdate 0 are written first, and rowid keeps that order.
    const int rows = db.exec(
        QStringLiteral(
            "insert into wcb(ts,glc,fw_code,zkhname,jfdate,startdate,kh_id,rs,ls,df,mq,"
            "rsyl,lsyl,ydl,mqyl,zjyxq,kdrq,zjyxq_ys,fwzj,jzlx,is_cb) "
            "select %1, a.expand30, a.code, b.zkhname, b.jfdate, b.startdate, a.bm_id, "
            "b.rs, b.ls, b.df, b.mq, b.rs, b.ls, b.df, b.mq, a.zjyxq, a.zjyxq_sd, a.zjyxq_ys, "
            "%4, b.lxdh, 0 "
            "from baseinfo a join client_into b on a.code=b.fw_code and b.istrue=1 "
            "where a.flag=4 and a.expand10=1 and b.jfdate>=0 and %2<=? and ?<=%3 "
            "order by case when b.jfdate=0 then 0 else 1 end, a.bm_id, a.id")
            .arg(dueMonth, d.dayKey("a.zjyxq_ys"), d.dayKey("a.zjyxq"),
                 schema::numberOf(QStringLiteral("a.expand5"))),
        {key, key});
    // Only the tenant's own valid bills count: a bill left by the room's
    // previous tenant says nothing about this one.
    const QString tenantBills =
        QStringLiteral("select c.*, row_number() over (partition by c.fw_code, c.lxr "
                       "order by c.thismonth desc, c.id desc) as n from cb c "
                       "join (select distinct fw_code, zkhname from wcb) w "
                       "on c.fw_code=w.fw_code and c.lxr=w.zkhname where c.istrue=1");
    // First pass: the tenant's newest valid bill (n=1) sets both the present and the previous
    // readings to that bill's present readings.
    db.exec(QStringLiteral("update wcb set rs=l.rs, ls=l.ls, df=l.df, mq=l.mq, rsyl=l.rs, "
                           "lsyl=l.ls, ydl=l.df, mqyl=l.mq from (%1) l "
                           "where l.n=1 and l.fw_code=wcb.fw_code and l.lxr=wcb.zkhname")
                .arg(tenantBills));
    // Second pass, run after the first so it wins: a bill of this month marks the row read
    // (is_cb=1) and supplies both its present readings and its own previous-reading columns.
    db.exec(QStringLiteral("update wcb set is_cb=1, rs=m.rs, ls=m.ls, df=m.df, mq=m.mq, "
                           "rsyl=m.uprs, lsyl=m.upls, ydl=m.upydl, mqyl=m.upmqyl from "
                           "(select * from (%1) t where thismonth=?) m "
                           "where m.fw_code=wcb.fw_code and m.lxr=wcb.zkhname")
                .arg(tenantBills),
            {month});
    tx.commit();
    // The count of rows inserted, not of rows the updates touched.
    return rows;
}

Query rentReminder(bool read) {
    // A null is_cb counts as not read.
    return {read ? QStringLiteral("select * from wcb where is_cb=1 order by rowid")
                 : QStringLiteral("select * from wcb where coalesce(is_cb,0)<>1 order by rowid"),
            {}};
}

} // namespace home
