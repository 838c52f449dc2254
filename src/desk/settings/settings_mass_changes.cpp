/*
 * Performs the two bulk rewrites of the basic-settings dialog. One sets a single reminder lead on
 * every rented room and current tenancy; the other recomputes the overdue days and late fees of
 * paid bills. Both check the data-operation right, run in one transaction and put the database
 * error after a "nothing changed" message. recomputeLateFees walks the bills in room order. For
 * each bill, recomputeBill looks up its tenancy with currentTenancy and rewrites the bill, then
 * progress is reported.
 */
#include "settings_mass_changes.h"

#include "basic_settings.h"
#include "database.h"
#include "guards.h"
#include "money.h"
#include "tdm.h"

#include <algorithm>

namespace {

const QString kUnchanged = QStringLiteral("处理失败，数据没有改动!\n");

struct Tenancy {
    qint64 leadDays = 0;
    double lateFeePerDay = 0;
};

// The current tenancy of the room and client; none supplies zeros.
Tenancy currentTenancy(Database& db, const QString& room, const QString& client) {
    const auto row =
        db.selectOne(QStringLiteral("select tq_ts,rzzf from client_into where "
                                    "istrue=%1 and fw_code=? and zkhname=? order by id")
                             .arg(db.dialect().boolean(true)) +
                         db.dialect().limit1(),
                     {room, client});
    if (!row)
        return {};
    return {row->integer("tq_ts"), row->number("rzzf")};
}

void recomputeBill(Database& db, const Row& bill) {
    const Tenancy t = currentTenancy(db, bill.text("fw_code"), bill.text("lxr"));
    const QDate start = bill.date("cb_update");
    const QDate paid = bill.date("cldate");
    // Days are signed, so a payment 3 days before the start gives -3. Example: paid 10 days after
    // the start at 2.5 per day gives qfday1 of 10 and znj1 of 25 yuan.
    const qint64 days = start.isValid() && paid.isValid() ? start.daysTo(paid) : 0;
    // qfday and znj clamp early payment to zero, while qfday1 and znj1 keep the signed value. So
    // -3 days gives qfday 0 and znj 0, but a negative znj1.
    const qint64 overdue = std::max<qint64>(days, 0);
    db.update(QStringLiteral("cb"),
              {{"zjyxq_ys", start.addDays(-t.leadDays)},
               {"qfday1", days},
               {"znj1", QVariant::fromValue(Money::fromYuan(t.lateFeePerDay * days))},
               {"qfday", overdue},
               {"znj", QVariant::fromValue(Money::fromYuan(t.lateFeePerDay * overdue))}},
              QStringLiteral("id=?"), {bill.integer("id")});
}

} // namespace

QString leadQuestion(const QString& leadText) {
    return QStringLiteral("是否确定要把抄表提前天数统一为：") + leadText.trimmed() +
           QStringLiteral("(天)");
}

Outcome applyLeadToAllRooms(TDM& dm, const QString& leadText) {
    if (Outcome o = guards::mayOperateData(dm.session()); !o)
        return o;
    if (Outcome o = checkWholeNumber(leadText, QStringLiteral("默认抄表提前多少天"), 0, 9999); !o)
        return o;
    // An empty box passed checkWholeNumber as 0, and toInt of empty text is also 0, so it sets
    // every lead to 0.
    const int lead = leadText.trimmed().toInt();
    Database& db = *dm.db();
    const QString yes = db.dialect().boolean(true);
    try {
        Transaction tx(db);
        db.exec(QStringLiteral("update baseinfo set tq_ts=? where flag=4 and expand10=%1").arg(yes),
                {lead});
        db.exec(QStringLiteral("update client_into set tq_ts=? where istrue=%1").arg(yes), {lead});
        tx.commit();
    } catch (const DbError& e) {
        return Outcome::failure(kUnchanged + e.message());
    }
    return Outcome::success(QStringLiteral("处理完毕,请重新启动软件！"));
}

Outcome recomputeLateFees(TDM& dm, const LateFeeProgress& progress) {
    if (Outcome o = guards::mayOperateData(dm.session()); !o)
        return o;
    Database& db = *dm.db();
    try {
        Transaction tx(db);
        const std::vector<Row> bills =
            db.select(QStringLiteral("select id,fw_code,lxr,cb_update,cldate from cb "
                                     "where isover=%1 and not %2 order by fw_code,id")
                          .arg(db.dialect().boolean(true),
                               db.dialect().isEmpty(QStringLiteral("cb_update"))));
        const int total = static_cast<int>(bills.size());
        // The first call, with 0, lets the window show the total before any bill is processed.
        if (progress)
            progress(0, total);
        for (int i = 0; i < total; ++i) {
            recomputeBill(db, bills[static_cast<size_t>(i)]);
            if (progress)
                progress(i + 1, total);
        }
        tx.commit();
    } catch (const DbError& e) {
        return Outcome::failure(kUnchanged + e.message());
    }
    return Outcome::success(QStringLiteral("处理完毕！"));
}
