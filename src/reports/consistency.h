#pragma once

#include "outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <iterator>

class Clock;
class Database;
struct Session;

// "系统错误智能识别": rooms, tenancies and bills refer to each other by copied
// values, which drift apart when a room code changes or a check-in is
// corrected. The scan brings occupancy and paydays back in line, flags what
// it cannot decide, and the lists let the operator mend each case.
namespace consistency {

inline const QString kTitle = QStringLiteral("系统错误智能识别窗口");
inline const QString kScanned = QStringLiteral("扫描完毕！");

// Numbered in this order in the window and on the command line; a new check
// goes at the end so that the numbers already known keep their meaning.
enum class Check { PaidUntil, NoBuilding, Cycle, StaleBill, DepositTotal };
inline constexpr Check kChecks[] = {Check::PaidUntil, Check::NoBuilding, Check::Cycle,
                                    Check::StaleBill, Check::DepositTotal};
inline constexpr std::size_t kCheckCount = std::size(kChecks);
// The check's caption, as the window heads its list.
QString caption(Check check);

using Progress = std::function<void(int done, int total)>;

// "开始全面扫描": occupancy from the active tenancies, the payday of each
// active tenancy from its room's paid-until day, then the flags of the
// paid-until and payment-cycle checks; all in one transaction. Throws DbError.
void scan(Database& db, const Progress& progress = {});

struct Query {
    QString sql;
    QVariantList values;
};
// What a check lists after a scan, with the fields the window shows.
Query list(Database& db, Check check);

// "保存" of each list: the room's paid-until date, the room's building (and
// its copy), the tenancy's payment cycle.
Outcome savePaidUntil(Database& db, qint64 roomId, const QDate& paidUntil);
Outcome saveBuilding(Database& db, qint64 roomId, const QString& building);
Outcome saveCycle(Database& db, qint64 tenancyId, const QString& cycle);
// "删除" of an open bill older than its room's paid-until month, logged.
Outcome deleteStaleBill(Database& db, const Session& s, const Clock& clock, qint64 billId);

// The cycles a tenancy may carry: the twenty of whole months and "按天交租".
QStringList cycleChoices();

} // namespace consistency
