#pragma once

#include "housekeeping.h"
#include "outcome.h"

#include <QString>

class TDM;

struct LoginAttempt {
    Outcome outcome;              // failure: the message; the dialog stays open
    bool reachedDatabase = false; // housekeeping ran and the counters are fresh
    bool missingDatabase = false; // fw.db is not in the data folder (TDM::databaseMissing)
    HomeCounters counters;
};

// One press of "确定" in the login dialog: connects anew, checks the operator
// and password, fills the session (name, id, rights) and runs the login
// housekeeping on every attempt that reached the database.
LoginAttempt attemptLogin(TDM& dm, const QString& code, const QString& password);

// Signs an operator in without the login housekeeping (the command-line tool):
// the same operator look-up and password check as the login dialog.
Outcome signInOperator(TDM& dm, const QString& code, const QString& password);

// The status-bar texts after a login: window, operator, login time, server.
QStringList loginStatusTexts(const TDM& dm);

// The password page: new and confirm must agree and the old password match.
Outcome changePassword(TDM& dm, const QString& operatorCode, const QString& oldPassword,
                       const QString& newPassword, const QString& confirm);

// The remembered operator code of the login dialog (kvt.ini).
QString rememberedLoginCode(const TDM& dm);
void rememberLoginCode(const TDM& dm, const QString& code);

inline const QString kMainCaption = QStringLiteral("栾栖舍租房管理系统(澄岭版)");
inline const QString kVersionedCaption =
    QStringLiteral("栾栖舍租房管理系统(澄岭版)**版本号：V2021.10");
