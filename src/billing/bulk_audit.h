#pragma once

#include "outcome.h"

#include <QDate>
#include <QString>
#include <functional>

class Clock;
class Database;
struct Session;

// Bulk audit ("批量审核处理"): the operator's audit mark on every money
// document dated within a range of days, both ends included.
namespace bulk_audit {

inline const QString kTitle = QStringLiteral("批量审核处理");
inline const QString kNote =
    QStringLiteral("说明：批量审核时，请保持电脑有电，否则可能导致数据处理不完整。");
inline const QString kBadRange = QStringLiteral("开始日期不能大于结束日期");
inline const QString kDone = QStringLiteral("批量审核成功！");
// Check-ins, other expenses, other income, reservations, check-outs,
// collected bills, supplementary fees.
constexpr int kSteps = 7;

using Progress = std::function<void(int step, int steps)>;

// Needs the audit right. Marks already there are taken over by the operator.
// One transaction.
Outcome run(Database& db, const Session& s, const Clock& clock, const QDate& from, const QDate& to,
            const Progress& progress = {});

} // namespace bulk_audit
