#pragma once

#include "outcome.h"
#include "print_request.h"

class TDM;

// "批量选择要打印收费单": many tenants' charge sheets or notices in one print.
// The bills are chosen by their tick cb.isqdtf (batch_collection's ticks:
// cleared on opening, set by the grid or by "选择全部").
namespace batch_prints {

inline const QString kTitle = QStringLiteral("批量选择要打印收费单");
inline const QString kPreprintedRefusal = QStringLiteral("特殊收费单模式不具备批量打印收费单功能");
inline const QString kLogAction = QStringLiteral("打印");

// The collection's "批量收费单" and "批量收费单2", the settlement's "打印通知单".
enum class Kind { Sheet, Sheet2, Notice };

struct Config {
    QString windowName;   // the window's object name
    QString templateName; // of report/
    QString logFunction;  // what the log line names the function
    // Sheets on pre-printed forms (ts_dy1) carry a layout of their own that
    // has no batch print.
    bool refusedOnPreprinted = false;
};
Config config(Kind kind);

struct Prepared {
    Outcome outcome;
    PrintRequest request; // rows only when the outcome is ok
};

// "确定打印": the attempt is logged first, even when refused or empty; then
// the mode check and the ticked bills.
Prepared prepare(const TDM& tdm, Kind kind);

} // namespace batch_prints
