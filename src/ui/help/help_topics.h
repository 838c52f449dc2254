#pragma once

#include <QString>
#include <vector>

// The pages of the help window. Windows open it at their page by key; an
// unknown key opens the first page.
struct HelpTopic {
    QString key;
    QString title;
    QString html; // the page body
};

namespace help {

inline const QString kStart = QStringLiteral("start");
inline const QString kLogin = QStringLiteral("login");
inline const QString kSettings = QStringLiteral("settings");
inline const QString kBackup = QStringLiteral("backup");
inline const QString kMasterData = QStringLiteral("masterdata");
inline const QString kRooms = QStringLiteral("rooms");
inline const QString kClients = QStringLiteral("clients");
inline const QString kCheckin = QStringLiteral("checkin");
inline const QString kSettlement = QStringLiteral("settlement");
inline const QString kCollection = QStringLiteral("collection");
inline const QString kCheckout = QStringLiteral("checkout");
inline const QString kSupplementary = QStringLiteral("supplementary");
inline const QString kIncomeExpense = QStringLiteral("income_expense");
inline const QString kReports = QStringLiteral("reports");
inline const QString kCorrections = QStringLiteral("corrections");
inline const QString kSms = QStringLiteral("sms");
inline const QString kBatch = QStringLiteral("batch");

// Every page in the order of the contents list; the first is the start page.
const std::vector<HelpTopic>& topics();
// The page of the key, or the first page.
const HelpTopic& topic(const QString& key);

} // namespace help
