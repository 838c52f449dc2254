/*
 * Each check returns Outcome::success() or a failure carrying its message, so callers stop at the
 * first falsy Outcome; rights come from the Session, the other checks read only the given text.
 */
#include "guards.h"

#include "money.h"

#include "session.h"

#include <cmath>

namespace guards {

Outcome mayModifyOrDelete(const Session& s) {
    return s.mayModifyOrDelete() ? Outcome::success() : Outcome::failure(kNoModifyRight);
}

Outcome mayOperateData(const Session& s) {
    return s.mayOperateData() ? Outcome::success() : Outcome::failure(kNoDataRight);
}

Outcome notAuditedByAnother(const Session& s, const QString& jsMan) {
    const QString auditor = jsMan.trimmed();
    // A blank auditor means the row is unaudited; the name is trimmed before comparing with the
    // operator.
    if (auditor.isEmpty() || auditor == s.operatorName)
        return Outcome::success();
    return Outcome::failure(kAuditedByAnother);
}

Outcome isNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Outcome::success();
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text that parses to infinity or NaN fails like unparsable text.
    return ok && std::isfinite(v) ? Outcome::success() : Outcome::failure(kNotANumber);
}

Outcome isAmount(const QString& text) {
    if (Outcome n = isNumber(text); !n)
        return n;
    // The number check runs first, so non-numbers report kNotANumber rather than the money limit;
    // blank text is checked as 0.
    return isAmount(text.trimmed().isEmpty() ? 0.0 : text.trimmed().toDouble());
}

Outcome isAmount(double yuan) {
    return Money::fits(yuan) ? Outcome::success() : Outcome::failure(Money::kTooLarge);
}

Outcome required(const QString& value, const QString& label) {
    if (value.trimmed().isEmpty())
        return Outcome::failure(label + QStringLiteral("不能为空!"));
    return Outcome::success();
}

Outcome allRequired(const QStringList& values, const QStringList& labels) {
    // Only as many pairs as the shorter list holds are checked.
    for (int i = 0; i < values.size() && i < labels.size(); ++i)
        if (Outcome o = required(values[i], labels[i]); !o)
            return o;
    return Outcome::success();
}

} // namespace guards
