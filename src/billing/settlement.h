#pragma once

#include "bill_engine.h"
#include "money.h"
#include "outcome.h"

#include <QString>
#include <QVariantMap>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class Database;
class Row;
struct Session;
struct Settings;

// The monthly settlement ("每月结算"): a meter reading of a rented room for a
// month turned into its bill (one cb row per room and month), with the rent
// period and the utilities' dates, and the edits, locks and deletions of the
// unpaid bills.
namespace settlement {

inline const QString kTitle = QStringLiteral("每月结算");
inline const QString kNoRoom = QStringLiteral("请选择房号!");
inline const QString kNoMonth = QStringLiteral("请输入处理日期!");
inline const QString kNotLet = QStringLiteral("房号该房间还未出租,不能进行抄表处理!");
inline const QString kNotLetPrefill = QStringLiteral("该房间还未出租,不能进行抄表处理!");
inline const QString kNoCycle =
    QStringLiteral("客户入住的地方存在没有设置[收费类型]的记录,请先在客户入住功能里进行纠正,"
                   "再进行处理!");
inline const QString kBeforeStart = QStringLiteral("抄表月份不能小于入住开始月份!");
inline const QString kOncePerMonth =
    QStringLiteral("一个房号,一个月只能抄表一次，如果是退房，请在退房的地方输入抄表刻度！");
inline const QString kLockQuestion = QStringLiteral("确定要进行全部抄表数据的加锁吗?");
inline const QString kLocked = QStringLiteral("加锁成功！");
inline const QString kNothingToPrint = QStringLiteral("没有数据打印");

// The four meters as the operator types them: current readings, and for a
// replaced meter ("换表") the usage typed in its place. Indexed by
// billing::index(Meter).
struct Readings {
    std::array<double, 4> current{};
    std::array<std::optional<double>, 4> replacedUsage{};
};

struct Prefilled {
    Outcome outcome;
    billing::BillRow bill;
};

// A new reading of a room for month `month` (yyyyMM), before the operator
// types the readings: the room, its tenancy and the previous readings and
// period. Refused for a room without a tenancy or a tenancy without a cycle.
Prefilled newReading(Database& db, const Settings& settings, const Clock& clock, qint64 roomId,
                     const QString& month);

struct Saved {
    Outcome outcome;
    qint64 id = 0;
};

// "保存" of a new reading (from newReading) with the typed readings: the bill
// computed, dated and posted, logged. Nothing is written on a refusal.
Saved saveNew(Database& db, const Session& s, const Clock& clock, const Settings& settings,
              billing::BillRow bill, const Readings& readings);

// "保存" of an edited unpaid bill: the new readings, the bill computed and
// dated again. With a `month` (yyyyMM) other than the bill's, the reading
// moves to that month and is prefilled for it as a new reading would be;
// refused as a new reading would be where the room has a bill of that month
// already or the tenancy began later.
Saved saveEdit(Database& db, const Session& s, const Clock& clock, const Settings& settings,
               qint64 billId, const Readings& readings, const QString& month = {});

// A stored bill as a bill being made, to edit it.
billing::BillRow billOf(const Row& stored);

// The amounts of a bill as the settlement window shows them beside the readings.
struct Amounts {
    Money rent;            // fwzj
    Money fees;            // dsf, swf, field1..field6
    Money utilities;       // otherfy
    Money previousBalance; // up_yskye
    Money total;           // zj, also the receivable
};
Amounts amountsOf(const Row& bill);

struct Preview {
    Outcome outcome;
    Amounts amounts;
};
// What "保存" would make of a reading, written nowhere: `bill` is a new
// reading from newReading (no id) or a stored bill being edited.
Preview preview(Database& db, const Session& s, const Settings& settings,
                const billing::BillRow& bill, const Readings& readings);

// "编辑": the bill exists and is neither locked nor audited by another operator.
Outcome checkEdit(const Session& s, const Row* bill);
// "删除": the data right and checkEdit.
Outcome checkDelete(const Session& s, const Row* bill);
Outcome deleteReading(Database& db, const Session& s, const Clock& clock, qint64 billId);

// "抄表数据加锁": the operator locks the listed unpaid bills; a bill another
// operator locked stays theirs.
Outcome lockAll(Database& db, const Session& s, const Clock& clock,
                const std::vector<qint64>& billIds);

// The settlement of one room from the room list ("结算租金水电"), for the
// month its rent is paid up to: an unfinished bill of that month is replaced;
// a month already paid writes nothing and gives that bill's id with
// `alreadyPaid`.
struct RoomSettled {
    Outcome outcome;
    qint64 id = 0;
    bool alreadyPaid = false;
};
// The month the room's rent is paid up to (yyyyMM), empty when none.
QString paidUpMonth(Database& db, qint64 roomId);
// The room's collected bill of that month, if any: the room menu then goes
// straight to the collection window without asking for readings.
std::optional<qint64> collectedBill(Database& db, qint64 roomId, const QString& month);
RoomSettled settleRoom(Database& db, const Session& s, const Clock& clock, const Settings& settings,
                       qint64 roomId, const Readings& readings);

// Many rooms settled for one month in one transaction: each room's readings,
// or, where none are given, its previous ones (no usage). One refusal, named
// by its room code, writes nothing at all.
struct RoomReading {
    qint64 roomId = 0;
    std::optional<Readings> readings;
};
struct ManySettled {
    Outcome outcome;
    std::vector<qint64> ids;
};
ManySettled settleMany(Database& db, const Session& s, const Clock& clock, const Settings& settings,
                       const QString& month, const std::vector<RoomReading>& rooms);

// Readings of many rooms taken from a reading sheet (batch meter reading):
// each room's previous readings as the sheet gives them, not from its last
// bill. Unlike a reading of its own, a bill from a sheet keeps the period end
// of a tenant paying on the 1st, and its rent-and-fees total (field11) carries
// the escalated rent. Works inside the caller's transaction; a refused room
// writes nothing.
class SheetBatch {
public:
    SheetBatch(Database& db, const Session& s, const Clock& clock, const Settings& settings);
    ~SheetBatch();
    SheetBatch(const SheetBatch&) = delete;
    SheetBatch& operator=(const SheetBatch&) = delete;

    // Reads the rooms' tenancies and last bills in a few statements.
    void readAhead(const std::vector<qint64>& roomIds);
    // `previous` and `readings` are indexed by billing::index(Meter).
    Saved settle(qint64 roomId, const QString& month, const std::array<double, 4>& previous,
                 const Readings& readings);

private:
    Database& db_;
    const Session& session_;
    const Clock& clock_;
    const Settings& settings_;
    std::unique_ptr<billing::Tclass_ctr_CB> engine_;
    std::unique_ptr<class SettleFacts> facts_;
};

} // namespace settlement
