#pragma once

#include "money.h"
#include "outcome.h"
#include "records.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <optional>
#include <vector>

class Clock;
class Database;
class Row;
struct Session;
struct Settings;

// Taking a tenant's payment for an unpaid bill ("租户交钱"): the lists, the
// edits of a bill before it is paid, and the collection that closes it and
// carries its dates, balance and rent over to the room and the tenancy.
namespace collection {

inline const QString kTitle = QStringLiteral("租户交钱");
inline const QString kNoBill = QStringLiteral("没有可收费的抄表记录!");
inline const QString kNoRoom = QStringLiteral("房号不能为空!");
inline const QString kNothingToEdit = QStringLiteral("没有可编辑的数据!");
inline const QString kNothingToDelete = QStringLiteral("没有可删除的数据!");
inline const QString kLocked = QStringLiteral("该数据已经加锁，你没有权力操作数据!");
inline const QString kLockedDelete = QStringLiteral("该抄表数据已经加锁，你没有权力删除数据!");
inline const QString kDeleteQuestion = QStringLiteral("是否要删除该抄表信息");
inline const QString kAlreadyCollected = QStringLiteral("该抄表记录已经收费，不能重复收费!");
inline const QString kGone = QStringLiteral("该数据已经不存在，请刷新后再操作!");

struct Query {
    QString sql;
    QVariantList values;
};

// Unpaid bills whose room code and client name contain the texts.
Query listQuery(const QString& room = {}, const QString& client = {});
Query allQuery();
// Clients with a bank account pay by transfer; the others in cash.
enum class Bank { WithAccount, WithoutAccount };
// Unpaid bills whose room code and internal room code contain the texts, of
// clients with or without a bank account.
Query bankQuery(Bank bank, const QString& room, const QString& internalCode);
// The building strip: the unpaid bills of one building; empty: every building.
Query buildingQuery(const QString& building);

// The amounts a bill's total is made of.
struct BillAmounts {
    Money rent;                       // fwzj
    billing::Fees fees{};             // dsf, swf, field1..field6
    std::array<Money, 4> utilities{}; // lsfy, rsfy, ydfy, mqfy
    Money lateFee;                    // znj
    Money sharedWater;                // ft_sf
    Money sharedPower;                // ft_df
    Money previousBalance;            // up_yskye
};
BillAmounts billAmounts(const Row& bill);
// The columns billAmounts reads: what an amount edit can change.
const QStringList& amountColumns();

struct BillTotals {
    Money utilities;   // otherfy
    Money rentAndFees; // field11
    Money total;       // zj, also the receivable ysje
};
// The total rounded to whole units when `wholeUnits` (cs.ismoney), else to the fen.
BillTotals billTotals(const BillAmounts& amounts, bool wholeUnits);

// What a changed rent period makes of the settlement month: a period that
// starts on the 1st belongs to the month before.
struct BillPeriod {
    QString month;        // thismonth, yyyyMM
    QString year;         // cb_year
    QString monthOfYear;  // cb_month, two digits
    QDate provisionalEnd; // cb_thisdate
};
std::optional<BillPeriod> billPeriod(const QDate& start, const QDate& end);

// What a payment leaves owing: the receivable less the amount received
// (negative: paid in advance).
Money balanceAfter(Money receivable, Money received);
// A document started from a room's balance that another desk has moved since
// stops with this, naming the balance the room has now.
QString balanceChangedMessage(Money balanceNow);
// The tenancy's payday after a payment up to `paidUntil`: its day, with the
// 29th to the 31st meaning the month's end (0).
int paydayAfter(const QDate& paidUntil);

// An amount as a window or a caller hands it over: Money, a number or text;
// none for what is not a number the program can hold.
std::optional<Money> amountOf(const QVariant& value);

// The edits of a bill as stored: amounts (Money, numbers or text) as yuan,
// emptied date boxes as null. Fails with the message of an amount that is none.
Outcome normaliseEdits(QVariantMap& edits);

// "编辑": the bill must exist and not be locked by another operator.
Outcome checkEdit(const Session& s, const Row* bill);
// "删除": the data right, a bill, not locked by another operator.
Outcome checkDelete(const Session& s, const Row* bill);

// "保存" of an edited unpaid bill: the columns of `edits` the window may
// change (amounts as Money, numbers or text; period, renewal, arrears days,
// remark) over the stored
// bill; the totals again when an amount changed; the amount to receive is the
// receivable, in capitals too. Logged.
Outcome saveBill(Database& db, const Session& s, const Clock& clock, const Settings& settings,
                 qint64 billId, QVariantMap edits);
// Leaving "欠费天数": saved as by saveBill, with the receivable and the
// amount to receive both set to the bill's total.
Outcome saveBillAtTotal(Database& db, const Session& s, const Clock& clock,
                        const Settings& settings, qint64 billId, QVariantMap edits);

Outcome deleteBill(Database& db, const Session& s, const Clock& clock, qint64 billId);

struct Payment {
    Money received;
    QDate date;
    QVariant method; // the payment method's record id (收费方式), null for none
    QString memo;
};

// Takes the payment: the bill closed with the amount, the balance it leaves
// and the operator; the room's balance, utilities date and (on renewal) rent;
// the room's paid-up date and the tenancy's payday only when the bill's period
// ends later than the room is paid up. All or nothing, logged.
Outcome collect(Database& db, const Session& s, const Clock& clock, const Settings& settings,
                qint64 billId, const Payment& payment);

struct BillPayment {
    qint64 billId = 0;
    Payment payment;
};

// Many payments in one transaction (a building's month at the desk), each
// taken as collect() takes it, with the bills and rooms read at once. The
// first refusal, prefixed with its room, undoes them all.
Outcome collectMany(Database& db, const Session& s, const Clock& clock, const Settings& settings,
                    const std::vector<BillPayment>& payments);

} // namespace collection
