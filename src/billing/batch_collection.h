#pragma once

#include "outcome.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

class Clock;
class Database;
struct Session;

// Batch collection ("批量选择要收费的数据"): unpaid bills are ticked in the bill
// table itself (cb.isqdtf) and every ticked bill is then collected in full,
// the amount received being the receivable.
namespace batch_collection {

inline const QString kTitle = QStringLiteral("批量选择要收费的数据");
inline const QString kNote = QStringLiteral("备注：批量收费处理的房号1、必需不存在结余问题，"
                                            "实收等于应收，即不存在结余，2、收费类型不变化。");
inline const QString kQuestion = QStringLiteral("是否确定要批量收费处理所有打勾的房号?");
inline const QString kDone = QStringLiteral("批量收费处理完毕！");
inline const QString kLogFunction = QStringLiteral("批量收费");
inline const QString kLogAction = QStringLiteral("收费");

// The "特殊查询" list: whether the client has a bank account (pays by transfer).
enum class Bank { Any, WithAccount, WithoutAccount };

struct Filter {
    QString office; // contained in the bill's building glc
    QString room;   // contained in the room code fw_code
    Bank bank = Bank::Any;
};

struct Query {
    QString sql;
    QVariantList values;
};

// "查询显示": the unpaid bills the filter selects.
Query listQuery(const Filter& filter);
// "全部数据".
Query allQuery();
// The building strip: the unpaid bills of one building; empty: every building.
Query buildingQuery(const QString& building);

// Clears every tick, of paid bills too (opening the window).
Outcome clearAll(Database& db);
// "选择全部" / "选择取消": ticks or unticks the unpaid bills the filter selects.
Outcome markFiltered(Database& db, const Filter& filter, bool marked);
// The tick of one unpaid bill as the grid's check box sets it.
Outcome setMarked(Database& db, qint64 billId, bool marked);
// Exactly these unpaid bills ticked, every other tick cleared; ids that are
// no unpaid bill are ignored.
Outcome markOnly(Database& db, const std::vector<qint64>& billIds);

using Progress = std::function<void(int done, int total)>;

struct Collected {
    Outcome outcome;
    std::vector<qint64> collected; // bills closed by this run
    std::vector<qint64> skipped;   // ticked bills already paid (or no longer valid)
};

// "确定收费": every ticked bill still unpaid is closed with the receivable as
// the amount received, today's date and the operator; its room takes the
// bill's paid-up date and a zero balance. A bill collected meanwhile is
// skipped and its room left alone. One transaction, one log line.
Collected collectMarked(Database& db, const Session& s, const Clock& clock,
                        const Progress& progress = {});

} // namespace batch_collection
