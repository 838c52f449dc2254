#include "script_failures.h"

#include <QDebug>

// Each failure is kept, logged and passed to the handler if set.
void ScriptFailures::report(const QString& what) {
    failures_ << what;
    qCritical().noquote() << what;
    if (handler_)
        handler_(what);
}
