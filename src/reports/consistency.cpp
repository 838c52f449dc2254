/*
 * Brings rooms (baseinfo rows with flag=4), tenancies (client_into) and bills (cb) back in line
 * and lists what is still inconsistent. scan() runs its steps in a fixed order inside one
 * transaction. Occupancy comes first, because the paid-until step only visits rooms marked
 * occupied. The paid-until and cycle steps leave their findings in is_sc flags, which list()
 * reads; the other checks are computed when listed. The save and delete calls return a database
 * error as an Outcome instead of throwing.
 */
#include "consistency.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "dialect.h"
#include "payment_cycle.h"
#include "session.h"

#include <QHash>

namespace consistency {

namespace {

// A room whose paid-until date was never really set.
const QDate kUnsetPaidUntil(2000, 1, 1);

// The twenty cycles that run in whole months.
QStringList monthCycles() {
    // Keeps the cycle texts for which billing::CycleMonths is nonzero, in the order cycleTexts
    // gives.
    QStringList cycles;
    for (const QString& c : billing::cycleTexts())
        if (billing::CycleMonths(c))
            cycles << c;
    return cycles;
}

// n question marks joined by commas: 3 gives "?,?,?" and 0 gives an empty string.
QString placeholders(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// Resets first and then sets, so a room with an active tenancy ends at 1. A room with a null code
// becomes '' under coalesce and is reset; it never matches the `in` below.
void syncOccupancy(Database& db) {
    // A null room code in the tenancies must not empty the "not in" list.
    db.exec(QStringLiteral("update baseinfo set expand10=0 where flag=4 and coalesce(code,'') not "
                           "in (select fw_code from client_into where istrue=1 and fw_code is "
                           "not null)"));
    db.exec(QStringLiteral("update baseinfo set expand10=1 where flag=4 and code in (select "
                           "fw_code from client_into where istrue=1)"));
}

// An active tenancy's payday follows its room's paid-until day; a day past
// the 28th is the month's end (0).
void paydaysFromPaidUntil(Database& db) {
    // Only active tenancies whose room has a stored paid-until date; a value that does not parse
    // as a date is skipped below.
    const std::vector<Row> rows = db.select(QStringLiteral(
        "select a.code,a.zjyxq,b.jfdate from baseinfo a,client_into b where a.code=b.fw_code and "
        "a.flag=4 and b.istrue=1 and a.zjyxq is not null"));
    for (const Row& r : rows) {
        const QDate paidUntil = r.date(1);
        if (!paidUntil.isValid())
            continue;
        const int day = paidUntil.day();
        const int payday = static_cast<int>(r.integer(2));
        // A paid-until on the 15th gives 15, the 28th gives 28, and the 30th or 31st gives 0.
        const int wanted = day <= 28 ? day : 0;
        if (payday == wanted)
            continue;
        // Writes only when the payday differs, and to every active tenancy on that room code.
        db.exec(QStringLiteral("update client_into set jfdate=? where istrue=1 and fw_code=?"),
                {wanted, r.text(0)});
    }
}

// Clears all room flags, then flags each occupied room whose paid-until date is the unset value,
// or differs from the one on the latest collected bill of its room and current tenant. A room with
// no such bill stays unflagged. Progress counts the rooms.
void flagPaidUntil(Database& db, const Progress& progress) {
    db.exec(QStringLiteral("update baseinfo set is_sc=0 where flag=4"));
    QHash<QString, QString> tenant; // room code -> tenant of its active tenancy
    // Ordered by id, so with two active tenancies on one room, the later row's tenant wins the
    // insert.
    for (const Row& r : db.select(
             QStringLiteral("select fw_code,zkhname from client_into where istrue=1 order by id")))
        tenant.insert(r.text(0), r.text(1));
    // The latest collected bill of each room and tenant.
    QHash<QString, QDate> collected;
    for (const Row& r : db.select(QStringLiteral(
             "select fw_code,lxr,zjyxq from cb where isover=1 order by thismonth,id"))) {
        // The 0x1f separator keeps room "A" with tenant "BC" apart from room "AB" with tenant "C".
        // Rows come in month then id order, so each key ends with its latest bill.
        collected.insert(r.text(0) + QChar(0x1f) + r.text(1), r.date(2));
    }
    const std::vector<Row> rooms = db.select(QStringLiteral(
        "select id,code,zjyxq from baseinfo where flag=4 and expand10=1 order by bm_id"));
    const int total = static_cast<int>(rooms.size());
    for (int i = 0; i < total; ++i) {
        const Row& room = rooms[static_cast<size_t>(i)];
        const QDate paidUntil = room.date(2);
        if (paidUntil == kUnsetPaidUntil) {
            db.exec(QStringLiteral("update baseinfo set is_sc=1 where id=?"), {room.integer(0)});
        } else if (const auto bill =
                       collected.constFind(room.text(1) + QChar(0x1f) + tenant.value(room.text(1)));
                   bill != collected.cend() && *bill != paidUntil) {
            // www_date keeps the bill's date for the list to show; an invalid date is stored as
            // null.
            db.exec(QStringLiteral("update baseinfo set is_sc=1,www_date=? where id=?"),
                    {bill->isValid() ? QVariant(*bill) : QVariant(), room.integer(0)});
        }
        // Called once per room with (i + 1, total), and skipped when no callback is given.
        if (progress)
            progress(i + 1, total);
    }
}

// Clears the tenancy flags, then flags each active tenancy whose cycle is not a whole-month cycle.
// A null cycle becomes '' under coalesce and so is flagged unless '' is one of the cycles.
void flagCycles(Database& db) {
    db.exec(QStringLiteral("update client_into set is_sc=0 where istrue=1"));
    const QStringList cycles = monthCycles();
    QVariantList values;
    for (const QString& c : cycles)
        values << c;
    db.exec(QStringLiteral("update client_into set is_sc=1 where istrue=1 and coalesce(jzlx,'') "
                           "not in (") +
                placeholders(cycles.size()) + QLatin1Char(')'),
            values);
}

// Runs the write and turns a DbError into the failure from dbReadFailure.
Outcome written(const std::function<void()>& write) {
    try {
        write();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

} // namespace

QString caption(Check check) {
    switch (check) {
    case Check::PaidUntil:
        return QStringLiteral("扫描租金有效期是否有效：");
    case Check::NoBuilding:
        return QStringLiteral("扫描房屋信息没楼栋号的数据：");
    case Check::Cycle:
        return QStringLiteral("扫描收费类型是否正确有效：");
    case Check::StaleBill:
        return QStringLiteral("扫描抄表结算信息是否无效(比如房屋信息租金有效期都12月，抄表月份10月"
                              "的还在，怎么可能)：");
    case Check::DepositTotal:
        return QStringLiteral("扫描入住押金合计是否等于各项押金之和(请到客户入住纠正中改正押金)：");
    }
    return {};
}

QStringList cycleChoices() {
    return monthCycles() << QStringLiteral("按天交租");
}

// If any step throws, commit is never reached. paydaysFromPaidUntil runs before the flags so that
// they see the updated paydays.
void scan(Database& db, const Progress& progress) {
    Transaction tx(db);
    syncOccupancy(db);
    paydaysFromPaidUntil(db);
    flagPaidUntil(db, progress);
    flagCycles(db);
    tx.commit();
}

Query list(Database& db, Check check) {
    // The tenant, cycle and payday of a room come from its active tenancy.
    const QString tenancy = QStringLiteral("(select %1 from client_into c where c.istrue=1 and "
                                           "c.fw_id=a.id order by c.id desc") +
                            db.dialect().limit1() + QLatin1Char(')');
    switch (check) {
    // The rooms flagged by flagPaidUntil in the last scan.
    case Check::PaidUntil:
        return {QStringLiteral("select a.id,a.code,") + tenancy.arg(QStringLiteral("zkhname")) +
                    QStringLiteral(" as zkhname,") + tenancy.arg(QStringLiteral("jzlx")) +
                    QStringLiteral(" as jzlx,") + tenancy.arg(QStringLiteral("jfdate")) +
                    QStringLiteral(" as jfdate,a.yskye,a.zjyxq,a.www_date from baseinfo a where "
                                   "a.flag=4 and a.expand10=1 and a.is_sc=1 order by a.bm_id"),
                {}};
    case Check::NoBuilding:
        // Occupied rooms whose building is not among the flag=16 rows' expand4 values; a null
        // building counts as ''. Nulls are kept out of the subquery so they cannot empty the "not
        // in" list.
        return {QStringLiteral("select a.id,a.expand7,a.code,") +
                    tenancy.arg(QStringLiteral("zkhname")) +
                    QStringLiteral(" as zkhname from baseinfo a where a.flag=4 and a.expand10=1 "
                                   "and coalesce(a.expand7,'') not in (select expand4 from "
                                   "baseinfo where flag=16 and expand4 is not null) order by "
                                   "a.bm_id"),
                {}};
    case Check::Cycle:
        // The tenancies flagged by flagCycles.
        return {QStringLiteral("select id,fw_code,zkhname,fwzj,jzlx,sbyj,yjfy,is_sc from "
                               "client_into where istrue=1 and is_sc=1 order by bm_id,id"),
                {}};
    case Check::StaleBill:
        // Open, active bills with positive rent whose month key is before the month of the room's
        // paid-until date, compared as month-key text.
        return {QStringLiteral("select c.id,c.fw_code,c.lxr,c.thismonth,a.zjyxq,c.jzlx,c.fwzj,"
                               "c.ysje,c.isover,c.istrue,c.bm_id from cb c join baseinfo a on "
                               "a.flag=4 and a.code=c.fw_code where c.isover=0 and c.istrue=1 and "
                               "c.fwzj>0 and c.thismonth<") +
                    db.dialect().monthKey(QStringLiteral("a.zjyxq")) +
                    QStringLiteral(" order by c.bm_id,c.id"),
                {}};
    case Check::DepositTotal:
        // Compared in whole fen: the stored amounts are doubles.
        return {QStringLiteral("select id,fw_code,zkhname,sbyj,yj1,yj2,yj3,yj4,hth from "
                               "client_into where istrue=1 and round(coalesce(sbyj,0)*100,0)<>"
                               "round((coalesce(yj1,0)+coalesce(yj2,0)+coalesce(yj3,0)+"
                               "coalesce(yj4,0))*100,0) order by bm_id,id"),
                {}};
    }
    return {};
}

// An invalid date is stored as null.
Outcome savePaidUntil(Database& db, qint64 roomId, const QDate& paidUntil) {
    return written([&] {
        db.exec(QStringLiteral("update baseinfo set zjyxq=? where flag=4 and id=?"),
                {paidUntil.isValid() ? QVariant(paidUntil) : QVariant(), roomId});
    });
}

// The same text goes to expand7 and expand30.
Outcome saveBuilding(Database& db, qint64 roomId, const QString& building) {
    return written([&] {
        db.exec(QStringLiteral("update baseinfo set expand7=?,expand30=? where flag=4 and id=?"),
                {building, building, roomId});
    });
}

Outcome saveCycle(Database& db, qint64 tenancyId, const QString& cycle) {
    return written([&] {
        db.exec(QStringLiteral("update client_into set jzlx=? where id=?"), {cycle, tenancyId});
    });
}

// The bill is looked up again inside the transaction, so a row already deleted gives a failure and
// no log line. The log line is written before the delete with an empty tenant, and both are
// committed together.
Outcome deleteStaleBill(Database& db, const Session& s, const Clock& clock, qint64 billId) {
    try {
        Transaction tx(db);
        const std::optional<Row> bill =
            db.selectOne(QStringLiteral("select fw_code from cb where id=?"), {billId});
        if (!bill)
            return Outcome::failure(QStringLiteral("该数据已经不存在，请刷新后再操作!"));
        db.exec(QStringLiteral("insert into log1(gn,dz,fw_code,zkhname,czr,czdate) "
                               "values(?,?,?,?,?,?)"),
                {QStringLiteral("系统错位智能识别"), QStringLiteral("删除抄表"), bill->text(0),
                 QString(), s.operatorName,
                 clock.now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
        db.exec(QStringLiteral("delete from cb where id=?"), {billId});
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

} // namespace consistency
