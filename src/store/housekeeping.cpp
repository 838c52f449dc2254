/*
 * Repairs data at login and counts the home page's four figures. runLoginHousekeeping wraps
 * runRepairs in one Transaction, then calls computeHomeCounters whether or not the repairs
 * committed. Each counter query turns a DbError into 0. The repairs depend on their order, since
 * later updates read columns that earlier ones fill.
 */
#include "housekeeping.h"

#include "database.h"
#include "settings.h"

namespace {

// Keeps maxvalue ahead of ids already used in baseinfo: with max baseinfo id 120 and max issued
// 100, a row of 120 is inserted, so the next nextId gives 121; a missing maxvalue row reads as 0.
void syncBaseinfoAllocator(Database& db) {
    const QVariant rows = db.scalar(QStringLiteral("select max(id) from baseinfo"));
    const QVariant issued =
        db.scalar(QStringLiteral("select max(id) from maxvalue where tablename='baseinfo'"));
    if (!rows.isNull() && rows.toLongLong() > issued.toLongLong())
        db.tryExec(QStringLiteral("insert into maxvalue(tablename,id) values('baseinfo',?)"),
                   {rows.toLongLong()});
}

// Only the newest of several current tenancies of one room stays current.
void endDuplicateTenancies(Database& db) {
    // Keeps the highest id per room: a room with current ids 3, 7 and 9 has 3 and 7 set to
    // istrue=0; rooms with an empty fw_code are skipped.
    const auto rooms = db.select(QStringLiteral(
        "select max(id) as keep, fw_code from client_into "
        "where coalesce(fw_code,'')<>'' and istrue=1 group by fw_code having count(*) > 1"));
    for (const Row& r : rooms)
        db.tryExec(QStringLiteral("update client_into set istrue=0 where id<? and fw_code=?"),
                   {r.integer("keep"), r.text("fw_code")});
}

int count(Database& db, const QString& sql, const QVariantList& values = {}) {
    try {
        return db.scalar(sql, values).toInt();
    } catch (const DbError&) {
        return 0; // already logged; the counter shows 0
    }
}

} // namespace

HomeCounters computeHomeCounters(Database& db, const Settings& settings, const QDate& today) {
    const Dialect& d = db.dialect();
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    // day is bound to the daysBetween queries, key to the comparisons with dayKey expressions.
    const QString key = today.toString(QStringLiteral("yyyyMMdd"));
    HomeCounters c;
    c.arrears =
        count(db,
              QStringLiteral("select count(*) from baseinfo where flag=4 and expand10=1 and %1>0")
                  .arg(d.daysBetween("zjyxq", "?")),
              {day});
    // Binds today and the lead of settings.cs.mq days as the limit.
    c.contractsEnding =
        count(db,
              QStringLiteral("select count(*) from client_into where istrue=1 and %1 <= ?")
                  .arg(d.daysBetween("?", "enddate")),
              {day, settings.cs.mq});
    // Today's key binds twice, testing zjyxq_ys key <= today <= zjyxq key.
    c.rentDue = count(db,
                      QStringLiteral("select count(*) from baseinfo where flag=4 and expand10=1 "
                                     "and %1<=? and ?<=%2")
                          .arg(d.dayKey("zjyxq_ys"), d.dayKey("zjyxq")),
                      {key, key});
    c.vacant =
        count(db, QStringLiteral("select count(*) from baseinfo where flag=4 and expand10=0"));
    return c;
}

namespace {

void runRepairs(Database& db, const Settings& settings) {
    const Dialect& d = db.dialect();
    const bool qxcb = settings.login.qxcb;
    // The default lead in days, written into the SQL text as a number.
    const QString lead = QString::number(settings.cs.rs);
    auto run = [&db](const QString& sql) { db.tryExec(sql); };

    syncBaseinfoAllocator(db);
    // With qxcb set, monthly-rent rooms get zjyxq_sd from zjyxq before zjyxq_ys is derived from it
    // below.
    if (qxcb)
        run(QStringLiteral(
            "update baseinfo set zjyxq_sd=zjyxq where flag=4 and expand10=1 and "
            "code in (select fw_code from client_into where istrue=1 and jzlx='月交租')"));
    run(QStringLiteral("update baseinfo set bm_id=9999 where flag=4 and bm_id is null"));
    run(QStringLiteral("delete from baseinfo where flag=4 and ") + d.isEmpty("code"));
    run(QStringLiteral("delete from baseinfo where flag=2 and ") + d.isEmpty("name"));
    run(QStringLiteral("update baseinfo set yskye=0 where flag=4 and expand10=0 and yskye<>0"));
    // Fills a missing zjyxq before the zjyxq_sd copy and the zjyxq_ys update read it.
    run(QStringLiteral(
        "update baseinfo set zjyxq='2000-01-01' where flag=4 and expand10=1 and zjyxq is null"));
    run(QStringLiteral("update client_into set zjyxq_zx=zjyxq where zjyxq_zx is null"));
    run(QStringLiteral("update tf set tfdate='2000-01-01' where tfdate is null"));
    // Runs before tq_ts is defaulted, so only tenancies still current get the lead.
    endDuplicateTenancies(db);
    run(QStringLiteral("update client_into set tq_ts=%1 where istrue=1 and tq_ts is null")
            .arg(lead));
    run(QStringLiteral(
        "update baseinfo set zjyxq_sd=zjyxq where flag=4 and expand10=1 and zjyxq_sd is null"));
    // tq_ts must be filled first, because the next update subtracts it from zjyxq_sd (with qxcb)
    // or zjyxq to set zjyxq_ys for every rented room.
    run(QStringLiteral("update baseinfo set tq_ts=%1 where flag=4 and expand10=1 and tq_ts is null")
            .arg(lead));
    run(QStringLiteral("update baseinfo set zjyxq_ys=%1 where flag=4 and expand10=1")
            .arg(d.addDays(qxcb ? QStringLiteral("zjyxq_sd") : QStringLiteral("zjyxq"),
                           QStringLiteral("-tq_ts"))));
    run(QStringLiteral("update client_into set kdrq=startdate where kdrq is null"));
}

} // namespace

// One transaction for all the repairs (one commit, not one per fix); each
// repair keeps its own savepoint, so one that fails undoes only itself.
HomeCounters runLoginHousekeeping(Database& db, const Settings& settings, const QDate& today) {
    try {
        // Two desks signing in at once repair one after the other: a writing
        // transaction waits for the other's.
        Transaction tx(db);
        runRepairs(db, settings);
        tx.commit();
    } catch (const DbError&) {
        // Logged; the repairs are tried again at the next login.
    }
    // Counted after the repair transaction ends, so the counters see the committed repairs or, on
    // failure, the data as it was.
    return computeHomeCounters(db, settings, today);
}
