#pragma once

#include <QString>
#include <vector>

// Every menu function: its action name, caption, shortcut, code and title.
struct FunctionEntry {
    QString action;
    QString caption;
    QString shortcut;
    int code;
    QString title;
};

namespace functions {

const std::vector<FunctionEntry>& table();
// nullptr when the action has no code.
const FunctionEntry* byAction(const QString& action);
const FunctionEntry* byCode(int code);

inline const QString kNoFunction = QStringLiteral("没有该功能,请于供应商联系!");

// Codes the windows and tests refer to by name.
enum Code {
    ClientQuery = 1,
    Journal = 2,
    Reservation = 4,
    BasicSettings = 5,
    BatchReading = 9,
    Clients = 13,
    Rooms = 14,
    OtherIncome = 17,
    About = 22,
    CheckinCorrection = 26,
    MonthlyReading = 27,
    Collection = 28,
    Operators = 35,
    ChangePassword = 40,
    Close = 41,
    Backup = 42,
    Restore = 43,
    ReadingBrowse = 52,
    MoneyBrowse = 53,
    RoomTypes = 66,
    HomePage = 68,
    Buildings = 81,
    ExpenseTypes = 83,
    OtherExpense = 84,
    CheckoutCorrection = 87,
    CheckoutBrowse = 90,
    Console = 109,
    Browser = 110,
    Corrections = 111,
    ChargeCorrection = 112,
    CheckinBrowse = 113,
    EquipmentBrowse = 201,
    IncomeTypes = 203,
    SmsNotices = 300,
    ChargeTypes = 305,
};

} // namespace functions
