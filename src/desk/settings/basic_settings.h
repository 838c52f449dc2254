#pragma once

#include "outcome.h"

#include <QString>
#include <QStringList>

class TDM;

// What the basic-settings dialog edits: the cs row, the names of fields.ini
// (section Ffield) and the switches of login.ini (section login1). Numbers
// are kept as typed; the save checks them.
struct BasicSettingsForm {
    QString comp;
    QString lxdh;
    QString mrjz; // default monthly settlement day, -1 .. 28
    bool ismoney = false;
    QString meterNames[4];   // rs, ls, db, mq
    QString feeNames[8];     // field0, field01, field1 .. field6
    QString depositNames[4]; // yjname1 .. yjname4
    bool qxcb = false;
    bool isSb = false;
    bool isDz = false;
    bool fyxSf = false;
    bool isSdbl = false;
    QString rs; // reminder lead days
    QString mq; // contract-expiry lead days
    bool iszc = false;
};

// Longest names in GBK bytes (a Chinese character takes two).
constexpr int kMeterNameBytes = 6;
constexpr int kFeeNameBytes = 8;
constexpr int kDepositNameBytes = 8;

// The labels of the name fields, without their colon ("表一名称").
QString meterNameLabel(int i);
QString feeNameLabel(int i);
QString depositNameLabel(int i);

// A whole number within [low, high] (empty reads as 0); the failure names the field.
Outcome checkWholeNumber(const QString& text, const QString& label, int low, int high);

// Reads the cs row and both ini files afresh.
BasicSettingsForm loadBasicSettings(TDM& dm);

struct SettingsSaveResult {
    Outcome outcome;         // success carries "启动系统成功,请重新启动本系统!"
    QStringList iniFailures; // one message per ini file that could not be written
};

// Checks the right, the required fields, the numbers and the name lengths;
// writes cs in one transaction (empty leads become "5" and "60", empty
// meter prices "0"), then the names and the switches. A failed ini write
// does not stop the save.
SettingsSaveResult saveBasicSettings(TDM& dm, const BasicSettingsForm& form);
