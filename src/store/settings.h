#pragma once

#include <QString>
#include <QStringList>

// Switches and names from login.ini (section login1). A switch is on only
// when its value is exactly "1".
struct LoginIni {
    QString ip;
    QString glc;       // management office; "总公司" when empty
    bool qxcb = false; // utilities collected every month
    bool tsDy1 = false;
    bool isSb = false;   // room equipment
    bool isDz = false;   // rent escalation
    bool fyxSf = false;  // fee items go with the utilities
    bool isSdbl = false; // meter multipliers
    QString www;
};

// Display names from fields.ini (section Ffield); empty keeps the built-in caption.
struct FieldNames {
    QString fee[8];        // field0, field01, field1..field6
    QString meter[4];      // rs, ls, db, mq
    QString deposit[4];    // yjname1..yjname4
    QString equipment[20]; // sb1..sb20
    QString smsSignature;  // dx3

    static QString builtInMeter(int i);
    static QString builtInFee(int i);
    QString meterName(int i) const { return meter[i].isEmpty() ? builtInMeter(i) : meter[i]; }
    QString feeName(int i) const { return fee[i].isEmpty() ? builtInFee(i) : fee[i]; }
};

// The run-time values read from the one cs row, with their defaults applied.
struct CsSettings {
    QString comp;
    QString lxdh;
    int rs = 5;  // reminder lead days ("0" or empty -> 5)
    int mq = 60; // contract-expiry lead days ("0" or empty -> 60)
    int mrjz = 0;
    double md1 = 0;
    int md2 = 0;
    bool md3 = false;
    bool ismoney = false;
    bool dd3 = false;
    bool iscb = false;
    bool iszc = false;
};

struct Settings {
    LoginIni login;
    FieldNames fields;
    CsSettings cs;
};
