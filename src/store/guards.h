#pragma once

#include "outcome.h"

#include <QString>
#include <QStringList>

struct Session;

// The checks windows run before they let an edit through; each failure
// carries the exact message to show.
namespace guards {

inline const QString kNoModifyRight = QStringLiteral("你没修改删除数据权力！");
inline const QString kAuditedByAnother = QStringLiteral("该数据已经审核，你没有权力操作数据!");
inline const QString kNotANumber = QStringLiteral("输入不正确,请输入数值型!");
inline const QString kNoDataRight = QStringLiteral("你没数据操作权力，不能操作数据！");

Outcome mayModifyOrDelete(const Session& s);
Outcome mayOperateData(const Session& s);
// js_man is the row's auditor; the auditor may still change the row.
Outcome notAuditedByAnother(const Session& s, const QString& jsMan);
// Empty counts as 0.
Outcome isNumber(const QString& text);
// A number the program can hold as money (below Money::kLimitYuan).
Outcome isAmount(const QString& text);
Outcome isAmount(double yuan);
Outcome required(const QString& value, const QString& label);
// Checks the pairs in order and stops at the first empty value.
Outcome allRequired(const QStringList& values, const QStringList& labels);

} // namespace guards
