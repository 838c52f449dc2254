#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The nine kinds of baseinfo record the generic editor keeps, chosen by the
// function code the editor was opened with.
namespace baseinfo {

enum Code : int {
    Reservation = 4,
    OtherIncome = 17,
    Operator = 35,
    RoomType = 66,
    Building = 81,
    ExpenseType = 83,
    OtherExpense = 84,
    IncomeType = 203,
    ChargeType = 305,
};

struct Kind {
    int code = 0;
    int flag = 0;
    QString title;                            // the window caption and the function title
    QString page;                             // the page name
    QString keyColumn;                        // must be unique within the kind; empty: no check
    QString label;                            // uniqueness messages
    QString deleteLabel;                      // the delete question
    QString logCode = QStringLiteral("code"); // what the log names a saved row by
    QString deleteLogCode = logCode;          // and a deleted one
    QString logName;                          // and its second column; empty: nothing
    QStringList required;                     // columns that may not be empty ...
    QStringList requiredLabels;               // ... and what the message calls them
    QStringList editable;                     // the columns a save writes
};

const std::vector<Kind>& kinds();
// Null for a code the editor does not serve.
const Kind* kindOf(int code);

// The kinds with a document number, an amount and a date range search.
bool isMoneyDocument(int code);
// Other income and other expenses carry audit marks.
bool isAuditable(int code);

// One right of an operator: its check box caption and its column.
struct Right {
    QString caption;
    QString column;
};
// The operator page's rights in their order on the page.
const std::vector<Right>& operatorRights();

// The property kinds and rental kinds a building may have.
const QStringList& propertyKinds();
const QStringList& rentalKinds();

} // namespace baseinfo
