/*
 * Applies the check-in rules to a tenancy held as a QVariantMap keyed by column name. open builds
 * the defaults and loads the room. recompute, cycleChanged, amountsChanged and receivedChanged
 * rework the derived columns as the form's boxes are left; recompute and cycleChanged both end in
 * firstCharge, which clears the escalation preview before billing fills it again. confirm
 * validates, then writes in a single transaction into a copy of the map and hands the copy back
 * only after the commit, so a failed write leaves the caller's map as it was.
 */
#include "checkin.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "doc_numbers.h"
#include "due_dates.h"
#include "first_charge.h"
#include "guards.h"
#include "id_allocator.h"
#include "new_tenancy.h"
#include "record_log.h"
#include "room_occupancy.h"
#include "room_records.h"
#include "row.h"
#include "session.h"
#include "settings.h"
#include "util/money_words.h"

#include <array>

namespace tenancy {

namespace {

const QString kAction = QStringLiteral("入住登记");

QDate dateOf(const QVariantMap& t, const char* column) {
    return Row::parseDate(t.value(QLatin1String(column)));
}

// A date that could not be worked out is stored as a null value, not as an invalid QDate.
QVariant dateValue(QDate d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

// A missing or non-numeric column reads as 0.
double yuanOf(const QVariantMap& t, const QString& column) {
    return t.value(column).toDouble();
}

billing::Payday paydayOf(const QVariantMap& t) {
    return billing::Payday::fromDay(t.value(QStringLiteral("jfdate")).toInt());
}

QString cycleOf(const QVariantMap& t) {
    return t.value(QStringLiteral("jzlx")).toString();
}

// The escalation preview shows the split of the dates as they stand, never
// one left over from dates typed before.
void clearEscalationPreview(QVariantMap& t) {
    t.insert(QStringLiteral("dz_sjd"), QVariant());
    for (const char* c : {"dz_oldzj", "dz_newzj"})
        t.insert(QLatin1String(c), 0.0);
    for (const char* c : {"dz_month1", "dz_day1", "dz_month2", "dz_day2"})
        t.insert(QLatin1String(c), 0);
}

// The paid-up date zjyxq_zx is reset along with zjyxq, so a date typed earlier is replaced
// whenever the dates or the cycle change.
void setPeriodEnds(QVariantMap& t) {
    const QDate start = dateOf(t, "startdate");
    const billing::Payday payday = paydayOf(t);
    const QVariant due = dateValue(billing::NextDueDate(cycleOf(t), payday, start));
    t.insert(QStringLiteral("zjyxq"), due);
    t.insert(QStringLiteral("zjyxq_zx"), due);
    const QVariant halfYear = dateValue(billing::HalfYearDueDate(payday, start));
    t.insert(QStringLiteral("yxq1"), halfYear);
    t.insert(QStringLiteral("yxq2"), halfYear);
}

// Only the columns of the table go into the insert.
QVariantMap tenancyColumns(Database& db, const QVariantMap& t) {
    // Keys the table lacks are dropped, so the map can carry working values without breaking the
    // insert. The columns are read on each call.
    const QStringList columns = db.columns(QStringLiteral("client_into"));
    QVariantMap row;
    for (auto it = t.cbegin(); it != t.cend(); ++it)
        if (columns.contains(it.key()))
            row.insert(it.key(), it.value());
    return row;
}

} // namespace

QString roomAlreadyRented(const QString& roomCode) {
    return roomCode + QStringLiteral("房号已出租,请核对!");
}

std::optional<int> paydayFromText(const QString& text) {
    bool ok = false;
    // The text is trimmed first; empty or non-numeric text fails toInt. "00" reads as 0, and "-2"
    // or "32" gives none.
    const int day = text.trimmed().toInt(&ok);
    if (!ok || day < -1 || day > 31)
        return std::nullopt;
    return day;
}

QVariantMap Checkin::open(qint64 roomId) const {
    QVariantMap t = newTenancyDefaults(settings_, clock_.today(), PaydayRule::Checkin);
    if (!loadRoomIntoTenancy(db_, roomId, t))
        return {};
    recompute(t);
    return t;
}

void Checkin::recompute(QVariantMap& t) const {
    const QDate start = dateOf(t, "startdate");
    // A settlement day of -1 is resolved only when the start date is valid; otherwise -1 stays and
    // reaches paydayOf as it is.
    if (t.value(QStringLiteral("jfdate")).toInt() == -1 && start.isValid())
        t.insert(QStringLiteral("jfdate"), billing::defaultPayday(-1, start));
    setPeriodEnds(t);
    // Only recompute sets zjyxq_sd, so a change of cycle leaves it alone.
    t.insert(QStringLiteral("zjyxq_sd"), dateValue(billing::NextMonthDueDate(paydayOf(t), start)));
    firstCharge(t);
}

void Checkin::cycleChanged(QVariantMap& t) const {
    setPeriodEnds(t);
    firstCharge(t);
}

void Checkin::firstCharge(QVariantMap& t) const {
    clearEscalationPreview(t);
    // The rent fwzj is passed as Money. Afterwards yskye is reset, because a first charge just
    // computed counts as fully received.
    billing::CheckinFirstCharge(db_, settings_, cycleOf(t), t,
                                Money::fromYuan(yuanOf(t, QStringLiteral("fwzj"))));
    t.insert(QStringLiteral("yskye"), 0.0);
}

void Checkin::amountsChanged(QVariantMap& t) const {
    double deposits = 0;
    // The four deposits are summed into sbyj. The total adds yjfy and each of
    // billing::checkinFeeColumns.
    for (const char* c : {"yj1", "yj2", "yj3", "yj4"})
        deposits += yuanOf(t, QLatin1String(c));
    t.insert(QStringLiteral("sbyj"), deposits);
    double total = deposits + yuanOf(t, QStringLiteral("yjfy"));
    for (const QString& fee : billing::checkinFeeColumns())
        total += yuanOf(t, fee);
    // settings_.cs.ismoney is Money::rounded's second argument, the one checkin_correction passes
    // as wholeUnits. ysje and hj get the same value, so the amount still owed is 0.
    const double due = Money::rounded(total, settings_.cs.ismoney).yuan();
    t.insert(QStringLiteral("ysje"), due);
    t.insert(QStringLiteral("hj"), due);
    t.insert(QStringLiteral("yskye"), 0.0);
}

void Checkin::receivedChanged(QVariantMap& t) {
    // The difference is taken between Money values, whose fen() is an integer. Example: ysje
    // 1735.5 and hj 1700 give yskye 35.5.
    const Money owed = Money::fromYuan(yuanOf(t, QStringLiteral("ysje"))) -
                       Money::fromYuan(yuanOf(t, QStringLiteral("hj")));
    t.insert(QStringLiteral("yskye"), owed.yuan());
}

Outcome Checkin::check(const QVariantMap& t) const {
    // The checks run in order and the first failure is returned: operator rights, then client name
    // and cycle, then the room, then both dates. An equal start and end date passes.
    if (Outcome o = guards::mayOperateData(session_); !o)
        return o;
    if (Outcome o = guards::allRequired({t.value(QStringLiteral("zkhname")).toString(), cycleOf(t)},
                                        {QStringLiteral("客户名称"), QStringLiteral("收费类型")});
        !o)
        return o;
    if (t.value(QStringLiteral("fw_id")).toLongLong() == 0)
        return Outcome::failure(QStringLiteral("房号不能为空!"));
    const QDate start = dateOf(t, "startdate");
    const QDate end = dateOf(t, "enddate");
    if (!start.isValid())
        return Outcome::failure(QStringLiteral("合同开始日期不能为空!"));
    if (!end.isValid())
        return Outcome::failure(QStringLiteral("合同结束日期不能为空!"));
    if (start > end)
        return Outcome::failure(kStartAfterEnd);
    return Outcome::success();
}

Outcome Checkin::confirm(QVariantMap& t) const {
    if (Outcome o = check(t); !o)
        return o;
    // write fills in id, hth, dj_h and more as it goes, so it works on a copy that replaces t only
    // after a successful commit.
    QVariantMap written = t;
    try {
        if (Outcome o = write(written); !o)
            return o;
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
    t = written;
    return Outcome::success();
}

Outcome Checkin::write(QVariantMap& t) const {
    const qint64 roomId = t.value(QStringLiteral("fw_id")).toLongLong();
    const qint64 clientId = t.value(QStringLiteral("kh_id")).toLongLong();
    // The transaction opens before the room is read again, so the re-check and the writes share
    // one transaction.
    Transaction tx(db_);
    // The room form checked this when it opened the form; another check-in
    // may have come in between.
    const auto room = db_.selectOne(
        QStringLiteral("select code,expand10 from baseinfo where flag=4 and id=?"), {roomId});
    if (!room)
        return Outcome::failure(QStringLiteral("房号不能为空!"));
    // Column 1 is expand10, which this write sets to 1, so a room already marked that way is
    // refused.
    if (room->boolean(1))
        return Outcome::failure(roomAlreadyRented(room->text(0)));
    if (!db_.exists(QStringLiteral("select id from baseinfo where flag=2 and id=?"), {clientId}))
        return Outcome::failure(kNoSuchClient);
    const DocNumber doc = nextDocNumber(db_, DocKind::Checkin);
    // A failed document number stops the write; when no number is given, dj_h is left as it is.
    if (!doc.error.isEmpty())
        return Outcome::failure(doc.error);

    const qint64 id = nextId(db_, QStringLiteral("client_into"));
    const QString roomCode = t.value(QStringLiteral("fw_code")).toString();
    const QDate start = dateOf(t, "startdate");
    const Money rent = Money::fromYuan(yuanOf(t, QStringLiteral("fwzj")));
    t.insert(QStringLiteral("id"), id);
    // The contract number hth is the new row id written as text.
    t.insert(QStringLiteral("hth"), QString::number(id));
    if (doc.number)
        t.insert(QStringLiteral("dj_h"), *doc.number);
    // The period end follows the cycle chosen, whatever order the boxes were
    // left in; a typed paid-up date stays in zjyxq_zx.
    t.insert(QStringLiteral("zjyxq"),
             dateValue(billing::NextDueDate(cycleOf(t), paydayOf(t), start)));
    t.insert(QStringLiteral("kdr"), session_.operatorName);
    t.insert(QStringLiteral("oprname"), session_.operatorName);
    t.insert(QStringLiteral("cs_cb_date"), start);
    // dxze spells out hj in capitals through chineseMoney, for example 壹仟贰佰叁拾肆元伍角陆分 for 1234.56.
    t.insert(QStringLiteral("dxze"),
             util::chineseMoney(Money::fromYuan(yuanOf(t, QStringLiteral("hj")))));
    t.insert(QStringLiteral("jzlx_old"), cycleOf(t));
    t.insert(QStringLiteral("istrue"), true);

    std::array<Money, 4> deposits;
    for (int i = 0; i < 4; ++i)
        deposits[i] = Money::fromYuan(yuanOf(t, QStringLiteral("yj%1").arg(i + 1)));
    // The room takes the rent twice, as a number in expand5 and as Money text in myzj. Its zjyxq
    // takes the typed paid-up date zjyxq_zx, not the recomputed period end. expand4 holds the
    // deposit total.
    db_.exec(QStringLiteral("update baseinfo set expand10=1,expand5=?,myzj=?,zjyxq=?,zjyxq_sd=?,"
                            "tq_ts=?,yj1=?,yj2=?,yj3=?,yj4=?,expand4=? where flag=4 and id=?"),
             {rent.yuan(), rent.toString(), t.value(QStringLiteral("zjyxq_zx")),
              t.value(QStringLiteral("zjyxq_sd")), t.value(QStringLiteral("tq_ts")),
              deposits[0].yuan(), deposits[1].yuan(), deposits[2].yuan(), deposits[3].yuan(),
              RoomRecords::depositTotal(deposits), roomId});
    linkClientToRoom(db_, clientId, roomId, roomCode, start);
    // The room's yskye and its tp mark are set in a separate update after the client is linked.
    db_.exec(QStringLiteral("update baseinfo set yskye=?,tp='' where flag=4 and id=?"),
             {yuanOf(t, QStringLiteral("yskye")), roomId});
    recordlog::write(db_, session_, clock_, kAction, roomCode,
                     t.value(QStringLiteral("zkhname")).toString());
    // The tenancy row goes in last, after the log row.
    db_.insert(QStringLiteral("client_into"), tenancyColumns(db_, t));
    tx.commit();
    return Outcome::success();
}

} // namespace tenancy
