/*
 * Builds the text messages for unpaid bills (cb) and expiring tenancies (client_into), and keeps
 * their tick marks and the sent history (dx). The tick columns isqdtf and is_field1 choose which
 * rows a send takes: the lists set them, chargeNotices and expiryNotices turn the ticked rows into
 * Notices, and recordChargeSent copies a sent bill into dx and counts the send on the bill. The
 * queries bind their values positionally, so each list of values follows the order of the
 * placeholders in its SQL.
 */
#include "sms_notices.h"

#include "clock.h"
#include "database.h"
#include "like_pattern.h"
#include "money.h"
#include "session.h"
#include "util/ini_file.h"

namespace sms {

namespace {

// Shared by the charge list, the tick-all update and both charge-notice queries, so all of them
// see the same bills.
const QString kUnpaid = QStringLiteral("isover=0 and istrue=1");

// A null or invalid date gives an empty string, leaving a gap in the message.
QString dateText(const Row& row, const char* column) {
    const QDate d = row.date(QString::fromUtf8(column));
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// An amount the way a person writes it: 1500, 1500.5, 1500.25.
QString amountText(double yuan) {
    // Two decimals, then trailing zeros and a bare point are cut: 1500.50 becomes "1500.5", and
    // 1500.00 becomes "1500." and then "1500".
    QString s = QString::number(Money::fromYuan(yuan).yuan(), 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

// Two placeholders, the date for the day count first and then the limit it is compared with.
QString expiringWhere(const Dialect& d) {
    return QStringLiteral("istrue=1 and %1<=?")
        .arg(d.daysBetween(QStringLiteral("?"), QStringLiteral("enddate")));
}

// Each bill gives one Notice: its id, a room label, the trimmed phone and the charge text, in id
// order.
std::vector<Notice> noticesOf(Database& db, const QString& where, const QVariantList& values,
                              const QString& dx1, const QString& dx2) {
    std::vector<Notice> notices;
    for (const Row& bill : db.select(QStringLiteral("select * from cb where ") + where +
                                         QStringLiteral(" order by id"),
                                     values)) {
        notices.push_back({bill.integer(QStringLiteral("id")),
                           QStringLiteral("房号：") + bill.text(QStringLiteral("fw_code")),
                           bill.text(QStringLiteral("lxdh")).trimmed(),
                           chargeText(bill, dx1, dx2)});
    }
    return notices;
}

} // namespace

Account trimmed(const Account& account) {
    return {account.corpId.trimmed(), account.loginName.trimmed(), account.password.trimmed()};
}

// Checked in order after trimming; only the first missing part is reported.
Outcome checkAccount(const Account& account) {
    const Account a = trimmed(account);
    if (a.corpId.isEmpty())
        return Outcome::failure(kNoCorpId);
    if (a.loginName.isEmpty())
        return Outcome::failure(kNoLogin);
    if (a.password.isEmpty())
        return Outcome::failure(kNoPassword);
    return Outcome::success();
}

Query chargeListQuery() {
    return {QStringLiteral("select * from cb where ") + kUnpaid, {}};
}

Query historyQuery() {
    return {QStringLiteral("select * from dx"), {}};
}

// Only unpaid bills change; ticks on other bills stay as they are.
void setChargeTicks(Database& db, bool ticked) {
    db.exec(QStringLiteral("update cb set isqdtf=? where ") + kUnpaid, {ticked});
}

void setChargeTick(Database& db, qint64 billId, bool ticked) {
    db.exec(QStringLiteral("update cb set isqdtf=? where id=?"), {ticked, billId});
}

// The room code, contact, greeting, the period from cb_update to zjyxq, dx1, the amount due, the
// currency word and dx2, in that order; dx1 and dx2 come from readChargeTexts.
QString chargeText(const Row& bill, const QString& dx1, const QString& dx2) {
    return bill.text(QStringLiteral("fw_code")) + bill.text(QStringLiteral("lxr")) +
           QStringLiteral("你好,") + dateText(bill, "cb_update") + QStringLiteral("至") +
           dateText(bill, "zjyxq") + dx1 + amountText(bill.number(QStringLiteral("ysje"))) +
           QStringLiteral("元,") + dx2;
}

ChargeTexts readChargeTexts(const QString& fieldsIniPath) {
    const QString section = QStringLiteral("Ffield");
    return {util::readIni(fieldsIniPath, section, QStringLiteral("dx1")),
            util::readIni(fieldsIniPath, section, QStringLiteral("dx2"))};
}

std::vector<Notice> chargeNotices(Database& db, const QString& dx1, const QString& dx2) {
    return noticesOf(db, QStringLiteral("isqdtf=1 and ") + kUnpaid, {}, dx1, dx2);
}

// This selection does not use the ticks: the room matches as a contains pattern, and a building
// filters only when it is not empty.
std::vector<Notice> chargeNoticesMatching(Database& db, const QString& building,
                                          const QString& room, const QString& dx1,
                                          const QString& dx2) {
    QString where = kUnpaid + QStringLiteral(" and ") + like::contains(QStringLiteral("fw_code"));
    QVariantList values{like::pattern(room)};
    if (!building.isEmpty()) {
        where += QStringLiteral(" and glc=?");
        values << building;
    }
    return noticesOf(db, where, values, dx1, dx2);
}

// Both writes happen in one transaction, so a history row and the send count are stored together
// or not at all. The history row copies the bill's columns with the operator and today's date;
// otherfy_dq starts from 0 when it is null.
void recordChargeSent(Database& db, const Session& s, const Clock& clock, qint64 billId) {
    Transaction tx(db);
    db.exec(QStringLiteral("insert into dx(thismonth,glc,fw_code,lxr,lxdh,ysje,fbr,fbrq) "
                           "select thismonth,glc,fw_code,lxr,lxdh,ysje,?,? from cb where id=?"),
            {s.operatorName, clock.today().toString(QStringLiteral("yyyy-MM-dd")), billId});
    db.exec(QStringLiteral("update cb set otherfy_dq=coalesce(otherfy_dq,0)+1 where id=?"),
            {billId});
    tx.commit();
}

void clearHistory(Database& db) {
    db.exec(QStringLiteral("delete from dx"));
}

// The day count appears twice in the SQL, in the select list and the order by, and expiringWhere
// adds two more placeholders, so the values run today, today, warnDays, today.
Query expiryListQuery(const Dialect& dialect, const QDate& today, int warnDays) {
    const QString days = dialect.daysBetween(QStringLiteral("?"), QStringLiteral("enddate"));
    const QString t = today.toString(QStringLiteral("yyyy-MM-dd"));
    return {QStringLiteral("select *,%1 as cy from client_into where %2 order by %1, id")
                .arg(days, expiringWhere(dialect)),
            {t, t, warnDays, t}};
}

void clearExpiryTicks(Database& db) {
    db.exec(QStringLiteral("update client_into set is_field1=0"));
}

// Ticks the expiring tenancies without clearing others; clearExpiryTicks resets every row first
// when a fresh choice is wanted.
void tickAllExpiring(Database& db, const QDate& today, int warnDays) {
    db.exec(QStringLiteral("update client_into set is_field1=1 where ") +
                expiringWhere(db.dialect()),
            {today.toString(QStringLiteral("yyyy-MM-dd")), warnDays});
}

void setExpiryTick(Database& db, qint64 tenancyId, bool ticked) {
    db.exec(QStringLiteral("update client_into set is_field1=? where id=?"), {ticked, tenancyId});
}

// Columns are read by position (id, zkhname, lxdh), and every ticked tenancy gets the same text.
std::vector<Notice> expiryNotices(Database& db, const QString& text) {
    std::vector<Notice> notices;
    for (const Row& t :
         db.select(QStringLiteral("select id,zkhname,lxdh from client_into where is_field1=1 "
                                  "order by id"))) {
        notices.push_back(
            {t.integer(0), QStringLiteral("客户：") + t.text(1), t.text(2).trimmed(), text});
    }
    return notices;
}

QString singleText(const QString& memo, const QString& signature) {
    return memo + signature;
}

// One log1 row per run, with the operator and a timestamp to the second.
void logRun(Database& db, const Session& s, const Clock& clock, const QString& run) {
    db.tryExec(QStringLiteral("insert into log1(gn,dz,czr,czdate) values(?,?,?,?)"),
               {run, QStringLiteral("短信"), s.operatorName,
                clock.now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
}

} // namespace sms
