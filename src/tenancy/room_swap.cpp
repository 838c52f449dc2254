/*
 * Moves a current tenant from one room to another. RoomSwap::open reads the let room and its
 * newest current tenancy into a SwapDraft that holds a check-out (tf) row and a new tenancy.
 * chooseNewRoom fills that tenancy from a vacant room and carries the tenant's deposits, cycle and
 * dates across. confirm then writes everything in one transaction through write, which repeats the
 * checks against the database.
 */
#include "room_swap.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "doc_numbers.h"
#include "id_allocator.h"
#include "new_tenancy.h"
#include "record_log.h"
#include "room_occupancy.h"
#include "row.h"
#include "session.h"
#include "settings.h"
#include "util/money_words.h"

namespace tenancy {

namespace {

// Columns the new tenancy takes from the old one, overriding what the new room supplies: the
// deposits already held, the cycle, end date and settlement day travel with the tenant.
const char* const kCarried[] = {"sbyj",    "yj1",    "yj2",  "yj3",      "yj4",     "sflx_type",
                                "enddate", "jfdate", "jzlx", "jzlx_old", "zjyxq_zx"};
// Charges that a swap does not raise, among them yjfy, which loadRoomIntoTenancy sets to the new
// room's rent.
const char* const kZeroed[] = {"yjfy",   "rzds",   "rzqt",   "field1", "field2",
                               "field3", "field4", "field5", "field6"};

// Copies each column under its name, so the old tenancy keeps every client_into column plus the
// joined client_phone.
QVariantMap rowMap(const Row& row) {
    QVariantMap m;
    for (int i = 0; i < row.columnCount(); ++i)
        m.insert(row.columnName(i), row.valueAt(i));
    return m;
}

// Readings the tenant leaves the old room with: the latest bill of the tenant
// there, else the check-in readings. They are both previous and final, so
// nothing is charged.
void setReadings(Database& db, const SwapDraft& d, QVariantMap& checkout) {
    const QString tenant = d.oldTenancy.value(QStringLiteral("zkhname")).toString();
    // Bills are matched by room and tenant name; the newest month wins, then the higher id.
    auto source = db.selectOne(QStringLiteral("select rs,ls,df,mq from cb where fw_id=? and lxr=? "
                                              "order by thismonth desc,id desc ") +
                                   db.dialect().limit1(),
                               {d.oldRoomId, tenant});
    // Column i of the bill lines up with the i-th tenancy column (rs, ls, df, mq), so either
    // source gives the same meter at each index.
    const auto value = [&](int i, const char* column) {
        return source ? source->number(i) : d.oldTenancy.value(QLatin1String(column)).toDouble();
    };
    const char* const previous[] = {"uprs", "upls", "upydl", "upmqyl"};
    const char* const final[] = {"rskd", "lskd", "dbkd", "mqkd"};
    const char* const tenancy[] = {"rs", "ls", "df", "mq"};
    for (int i = 0; i < 4; ++i) {
        checkout.insert(QLatin1String(previous[i]), value(i, tenancy[i]));
        checkout.insert(QLatin1String(final[i]), value(i, tenancy[i]));
    }
}

bool hasCurrentTenancy(Database& db, qint64 roomId) {
    return db.exists(QStringLiteral("select id from client_into where istrue=%1 and fw_id=?")
                         .arg(db.dialect().boolean(true)),
                     {roomId});
}

} // namespace

QString roomNotLet(const QString& roomCode) {
    return roomCode + QStringLiteral("还没出租，请核对!");
}

std::optional<SwapDraft> RoomSwap::open(qint64 oldRoomId, QString* refusal) const {
    const auto room = db_.selectOne(
        QStringLiteral(
            "select code,expand30,zjyxq,expand5,yskye from baseinfo where flag=4 and id=?"),
        {oldRoomId});
    const auto current =
        db_.selectOne(QStringLiteral("select a.*,c.expand4 as client_phone from client_into a "
                                     "left join baseinfo c on c.id=a.kh_id and c.flag=2 "
                                     "where a.istrue=%1 and a.fw_id=? order by a.id desc ")
                              .arg(db_.dialect().boolean(true)) +
                          db_.dialect().limit1(),
                      {oldRoomId});
    // A missing room gives the refusal with an empty room code; a room with no current tenancy
    // gives it with its code.
    if (!room || !current) {
        if (refusal)
            *refusal = roomNotLet(room ? room->text(0) : QString());
        return std::nullopt;
    }
    SwapDraft d;
    d.oldRoomId = oldRoomId;
    d.oldRoomCode = room->text(0);
    d.oldPaidUntil = room->date(2);
    d.oldRoomRent = room->money(3);
    d.oldRoomBalance = room->money(4);
    d.oldTenancy = rowMap(*current);

    const QDate today = clock_.today();
    QVariantMap& tf = d.checkout;
    tf.insert(QStringLiteral("cldate"), today);
    tf.insert(QStringLiteral("tfdate"), today);
    tf.insert(QStringLiteral("fw_id"), oldRoomId);
    tf.insert(QStringLiteral("fw_code"), d.oldRoomCode);
    tf.insert(QStringLiteral("glc"), room->text(1));
    tf.insert(QStringLiteral("kdr"), session_.operatorName);
    tf.insert(QStringLiteral("lxr"), current->text(QStringLiteral("zkhname")));
    tf.insert(QStringLiteral("lxdh"), current->text(QStringLiteral("client_phone")));
    tf.insert(QStringLiteral("jzlx"), current->text(QStringLiteral("jzlx")));
    tf.insert(QStringLiteral("fwzj"), d.oldRoomRent.yuan());
    // The refund starts as the tenancy's full deposit total, so yj and tfje start equal.
    const double deposits = current->number(QStringLiteral("sbyj"));
    tf.insert(QStringLiteral("yj"), deposits);
    tf.insert(QStringLiteral("tfje"), deposits);
    for (const char* c : {"yj1", "yj2", "yj3", "yj4"})
        tf.insert(QLatin1String(c), current->number(QLatin1String(c)));
    setReadings(db_, d, tf);

    // Under the swap rule the settlement day is today's day of month unless cs.mrjz is -1; the
    // client identity columns come from the old tenancy.
    d.tenancy = newTenancyDefaults(settings_, today, PaydayRule::Swap);
    for (const char* c : {"kh_id", "zkhname", "lxdh", "sfzh"})
        d.tenancy.insert(QLatin1String(c), d.oldTenancy.value(QLatin1String(c)));
    return d;
}

Outcome RoomSwap::chooseNewRoom(SwapDraft& d, qint64 newRoomId) const {
    if (hasCurrentTenancy(db_, newRoomId))
        return Outcome::failure(kNewRoomTaken);
    // Works on a copy, so a refusal leaves the draft's tenancy unchanged.
    QVariantMap t = d.tenancy;
    if (!loadRoomIntoTenancy(db_, newRoomId, t))
        return Outcome::failure(kNoNewRoom);
    // The balance comes from the new room, because loadRoomIntoTenancy does not set it.
    t.insert(QStringLiteral("yskye"),
             db_.scalar(QStringLiteral("select yskye from baseinfo where id=?"), {newRoomId})
                 .toDouble());
    // The tenant's paid-up date moves to the new room, or becomes NULL when the old room had none.
    t.insert(QStringLiteral("zjyxq"),
             d.oldPaidUntil.isValid() ? QVariant(d.oldPaidUntil) : QVariant());
    for (const char* c : kCarried)
        t.insert(QLatin1String(c), d.oldTenancy.value(QLatin1String(c)));
    for (const char* c : kZeroed)
        t.insert(QLatin1String(c), 0.0);
    // ysje and hj take the carried deposit total; hj later also gives the tenancy's capital text.
    const QVariant deposits = d.oldTenancy.value(QStringLiteral("sbyj"));
    t.insert(QStringLiteral("ysje"), deposits);
    t.insert(QStringLiteral("hj"), deposits);
    t.insert(QStringLiteral("kdrq"), clock_.today());
    t.insert(QStringLiteral("startdate"), clock_.today());
    t.insert(QStringLiteral("jznum"), 1);
    d.tenancy = t;
    return Outcome::success();
}

Outcome RoomSwap::confirm(SwapDraft& d) const {
    // fw_id is 0 until chooseNewRoom has succeeded for this draft.
    if (d.tenancy.value(QStringLiteral("fw_id")).toLongLong() == 0)
        return Outcome::failure(kNoNewRoom);
    // write works on a copy, so a refusal or a DbError leaves the caller's draft as it was; only a
    // completed write replaces it, along with the ids and numbers it allocated.
    SwapDraft written = d;
    try {
        if (Outcome o = write(written); !o)
            return o;
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
    d = written;
    return Outcome::success();
}

Outcome RoomSwap::write(SwapDraft& d) const {
    const qint64 newRoomId = d.tenancy.value(QStringLiteral("fw_id")).toLongLong();
    const QString newRoomCode = d.tenancy.value(QStringLiteral("fw_code")).toString();
    const QString tenant = d.tenancy.value(QStringLiteral("zkhname")).toString();
    const QDate today = clock_.today();
    // Every check and write below shares this transaction, and a refusal returns before commit.
    Transaction tx(db_);
    // The room menu's check and the form's choice may be stale by now.
    if (hasUnpaidBill(db_, d.oldRoomId))
        return Outcome::failure(kUnpaidBillRefusal);
    if (!hasCurrentTenancy(db_, d.oldRoomId))
        return Outcome::failure(roomNotLet(d.oldRoomCode));
    if (newRoomId == d.oldRoomId || hasCurrentTenancy(db_, newRoomId))
        return Outcome::failure(kNewRoomTaken);
    // Both numbers are taken before any tf, room or tenancy row is written, so an error in either
    // stops the swap first.
    const DocNumber checkoutNo = nextDocNumber(db_, DocKind::Checkout);
    const DocNumber checkinNo = nextDocNumber(db_, DocKind::Checkin);
    for (const DocNumber* n : {&checkoutNo, &checkinNo})
        if (!n->error.isEmpty())
            return Outcome::failure(n->error);
    // The form read these when it opened; another desk may have moved them
    // since, and writing the form's copies back would undo that desk's work.
    d.oldPaidUntil = Row::parseDate(db_.scalar(
        QStringLiteral("select zjyxq from baseinfo where flag=4 and id=?"), {d.oldRoomId}));
    d.tenancy.insert(QStringLiteral("zjyxq"),
                     d.oldPaidUntil.isValid() ? QVariant(d.oldPaidUntil) : QVariant());
    d.tenancy.insert(
        QStringLiteral("yskye"),
        db_.scalar(QStringLiteral("select yskye from baseinfo where flag=4 and id=?"), {newRoomId})
            .toDouble());

    QVariantMap& tf = d.checkout;
    tf.insert(QStringLiteral("id"), nextId(db_, QStringLiteral("tf")));
    if (checkoutNo.number)
        tf.insert(QStringLiteral("dj_h"), *checkoutNo.number);
    tf.insert(QStringLiteral("dxze"),
              util::chineseMoney(Money::fromYuan(tf.value(QStringLiteral("tfje")).toDouble())));
    // Vacating ends the old tenancy and closes the old room's bills but keeps its mark and flag-14
    // rows; this happens before the check-out row is inserted.
    vacateRoom(db_, d.oldRoomId, today, Vacating::Swap);
    recordlog::write(db_, session_, clock_, recordlog::kAdded, d.oldRoomCode, tenant);
    db_.insert(QStringLiteral("tf"), tf);

    QVariantMap& t = d.tenancy;
    // The new room becomes let, with the tenancy's rent, the balance read above and the carried
    // paid-up date.
    db_.exec(QStringLiteral("update baseinfo set expand10=1,expand5=?,yskye=?,zjyxq=? "
                            "where flag=4 and id=?"),
             {t.value(QStringLiteral("fwzj")), t.value(QStringLiteral("yskye")),
              t.value(QStringLiteral("zjyxq")), newRoomId});
    // Only the tenant of this tenancy moves, named by id: the room code could
    // also name a client of an earlier tenancy whose mark was never cleared.
    linkClientToRoom(db_, t.value(QStringLiteral("kh_id")).toLongLong(), newRoomId, newRoomCode,
                     t.value(QStringLiteral("startdate")).toDate());

    const qint64 id = nextId(db_, QStringLiteral("client_into"));
    t.insert(QStringLiteral("id"), id);
    t.insert(QStringLiteral("hth"), QString::number(id));
    if (checkinNo.number)
        t.insert(QStringLiteral("dj_h"), *checkinNo.number);
    t.insert(QStringLiteral("kdr"), session_.operatorName);
    t.insert(QStringLiteral("oprname"), session_.operatorName);
    t.insert(QStringLiteral("cs_cb_date"), t.value(QStringLiteral("startdate")));
    t.insert(QStringLiteral("dxze"),
             util::chineseMoney(Money::fromYuan(t.value(QStringLiteral("hj")).toDouble())));
    t.insert(QStringLiteral("istrue"), true);
    // Both log entries use kAdded: the first with the old room code for the check-out, this one
    // with the new room code for the tenancy.
    recordlog::write(db_, session_, clock_, recordlog::kAdded, newRoomCode, tenant);
    db_.insert(QStringLiteral("client_into"), t);
    tx.commit();
    return Outcome::success();
}

} // namespace tenancy
