#pragma once

#include "outcome.h"
#include "sms_request.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <vector>

class Clock;
class Database;
class Dialect;
class Row;
struct Session;

// What the SMS windows send and record: the account check, the charge
// notices of the ticked unpaid bills, the contract-expiry reminders of the
// ticked tenancies, the single message, the history and the run's log line.
namespace sms {

inline const QString kNoCorpId = QStringLiteral("请输入企业编号！");
inline const QString kNoLogin = QStringLiteral("请输入短信帐号！");
inline const QString kNoPassword = QStringLiteral("请输入密码！");
inline const QString kNoText = QStringLiteral("请输入短信内容！");
inline const QString kNoSingleText = QStringLiteral("请编写短信内容！");
inline const QString kFinished = QStringLiteral("短信群发发送完毕！");
inline const QString kClearHistoryQuestion = QStringLiteral("确定要清空全部历史短信记录吗？");
inline const QString kExpiryTitle = QStringLiteral("合同到期短信提醒");
inline const QString kSingleTitle = QStringLiteral("发送短信");
inline const QString kPlatformTitle = QStringLiteral("短信平台");
inline const QString kChargeRun = QStringLiteral("短信群发收费通知");
inline const QString kExpiryRun = QStringLiteral("短信群发合同到期");
inline const QString kSingleRun = QStringLiteral("短信群发通知");
inline constexpr int kMaxTextLength = 5000;

// The account boxes' texts, trimmed, in the order they are checked.
Outcome checkAccount(const Account& account);
Account trimmed(const Account& account);

// One message of a run. A notice without a phone is reported, never sent.
struct Notice {
    qint64 id = 0; // the bill or tenancy
    QString who;   // "房号：A101" or "客户：张三", as the result lines name it
    QString mobile;
    QString text;
    bool hasPhone() const { return !mobile.isEmpty(); }
    QString noPhoneLine() const { return who + QStringLiteral("联系电话为空，不发送"); }
    QString failedLine() const { return who + QStringLiteral("发送失败！"); }
};

struct Query {
    QString sql;
    QVariantList values;
};

// ---- charge notices of unpaid bills
Query chargeListQuery();
Query historyQuery();
void setChargeTicks(Database& db, bool ticked); // every unpaid bill
void setChargeTick(Database& db, qint64 billId, bool ticked);
// room + name + "你好," + period + dx1 + amount + "元," + dx2
QString chargeText(const Row& bill, const QString& dx1, const QString& dx2);
// dx1 and dx2 of fields.ini as the file stands now (they may change between runs).
struct ChargeTexts {
    QString dx1;
    QString dx2;
};
ChargeTexts readChargeTexts(const QString& fieldsIniPath);
std::vector<Notice> chargeNotices(Database& db, const QString& dx1, const QString& dx2);
// The same for the unpaid bills of a building (exactly; empty: every one) whose
// room code contains `room`, ticked or not (the command line).
std::vector<Notice> chargeNoticesMatching(Database& db, const QString& building,
                                          const QString& room, const QString& dx1,
                                          const QString& dx2);
// An accepted notice: its history row and one more on the bill's count, together.
void recordChargeSent(Database& db, const Session& s, const Clock& clock, qint64 billId);
void clearHistory(Database& db);

// ---- contract-expiry reminders: current tenancies ending within `warnDays`
Query expiryListQuery(const Dialect& dialect, const QDate& today, int warnDays);
void clearExpiryTicks(Database& db);
void tickAllExpiring(Database& db, const QDate& today, int warnDays);
void setExpiryTick(Database& db, qint64 tenancyId, bool ticked);
std::vector<Notice> expiryNotices(Database& db, const QString& text);

// ---- the single message: the text with the signature appended
QString singleText(const QString& memo, const QString& signature);

// The one log line of a sending run.
void logRun(Database& db, const Session& s, const Clock& clock, const QString& run);

} // namespace sms
