/*
 * Builds the column map of a tenancy before it is written. newTenancyDefaults fills dates, cycle,
 * settlement day and zeroed amounts for a start day, and loadRoomIntoTenancy then overlays a
 * chosen room's codes, rent, deposits and the previous check-out's final readings. The settlement
 * day depends on the caller's PaydayRule and the cs.mrjz setting.
 */
#include "new_tenancy.h"

#include "database.h"
#include "money.h"
#include "payment_cycle.h"
#include "room_occupancy.h"
#include "settings.h"

namespace tenancy {

int newTenancyPayday(const Settings& settings, QDate start, PaydayRule rule) {
    const int mrjz = settings.cs.mrjz;
    // A swap keeps the start's day of month unless the setting is -1: a swap starting on the 17th
    // with mrjz 5 gets 17, while check-in, or either rule when mrjz is -1, goes to
    // billing::defaultPayday.
    if (rule == PaydayRule::Swap && mrjz != -1)
        return start.day();
    return billing::defaultPayday(mrjz, start);
}

// Example: a start on 10 March proposes an end on 9 March of the next year.
QDate proposedEnd(QDate start) {
    // addYears lands a 29 February on the 28th of a common year.
    return start.addYears(1).addDays(-1);
}

QVariantMap newTenancyDefaults(const Settings& settings, QDate day, PaydayRule rule) {
    QVariantMap t;
    t.insert(QStringLiteral("startdate"), day);
    t.insert(QStringLiteral("enddate"), proposedEnd(day));
    t.insert(QStringLiteral("cs_cb_date"), day);
    t.insert(QStringLiteral("kdrq"), day);
    // Both the cycle and its previous value start as the monthly cycle.
    t.insert(QStringLiteral("jzlx"), billing::monthlyCycle());
    t.insert(QStringLiteral("jzlx_old"), billing::monthlyCycle());
    t.insert(QStringLiteral("jfdate"), newTenancyPayday(settings, day, rule));
    t.insert(QStringLiteral("tq_ts"), settings.cs.rs);
    // Every amount and reading starts as a double 0.0, so each of these values is a floating
    // number even before a room fills it in.
    for (const char* c :
         {"fwzj",  "bszj",   "yj1",    "yj2",    "yj3",    "yj4",    "sbyj",   "yjfy", "rzds",
          "rzqt",  "field1", "field2", "field3", "field4", "field5", "field6", "ysje", "hj",
          "yskye", "czje",   "rzzf",   "rs",     "ls",     "df",     "mq"})
        t.insert(QLatin1String(c), 0.0);
    t.insert(QStringLiteral("rzfzts"), 0);
    t.insert(QStringLiteral("jznum"), 1);
    t.insert(QStringLiteral("zpq"), 0);
    t.insert(QStringLiteral("yjfz"), 1);
    t.insert(QStringLiteral("istrue"), true);
    return t;
}

bool loadRoomIntoTenancy(Database& db, qint64 roomId, QVariantMap& tenancy) {
    const auto room =
        db.selectOne(QStringLiteral("select id,code,dxze,expand30,bm_id,expand5,yj1,yj2,yj3,yj4 "
                                    "from baseinfo where flag=4 and id=?"),
                     {roomId});
    // No flag-4 row with this id returns before any insert, leaving the tenancy map untouched.
    if (!room)
        return false;
    tenancy.insert(QStringLiteral("fw_id"), roomId);
    tenancy.insert(QStringLiteral("fw_code"), room->text(QStringLiteral("code")));
    tenancy.insert(QStringLiteral("fwcode"), room->text(QStringLiteral("dxze")));
    tenancy.insert(QStringLiteral("glc"), room->text(QStringLiteral("expand30")));
    tenancy.insert(QStringLiteral("bm_id"), room->value(QStringLiteral("bm_id")));
    const double rent = room->number(QStringLiteral("expand5"));
    tenancy.insert(QStringLiteral("fwzj"), rent);
    tenancy.insert(QStringLiteral("yjfy"), rent);
    // The total is always its four parts: the room's own total (expand4) may
    // be stale, and a tenancy must never show deposits it did not charge.
    Money deposits;
    for (const char* c : {"yj1", "yj2", "yj3", "yj4"}) {
        tenancy.insert(QLatin1String(c), room->number(QLatin1String(c)));
        deposits += room->money(QLatin1String(c));
    }
    tenancy.insert(QStringLiteral("sbyj"), deposits.yuan());
    // The new tenancy's starting readings are the last check-out's final readings, or zeros when
    // the room has none.
    const MeterReadings start = latestCheckoutReadings(db, roomId);
    tenancy.insert(QStringLiteral("rs"), start.hot);
    tenancy.insert(QStringLiteral("ls"), start.cold);
    tenancy.insert(QStringLiteral("df"), start.electricity);
    tenancy.insert(QStringLiteral("mq"), start.gas);
    return true;
}

} // namespace tenancy
