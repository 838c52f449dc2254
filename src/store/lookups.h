#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Database;
struct Settings;

// Small look-ups every window shares.
namespace lookups {

QStringList roomCodes(Database& db);
QStringList validClientNames(Database& db);
QString buildingRentalKind(Database& db, const QString& buildingCode);
QString buildingPropertyKind(Database& db, const QString& buildingCode);
bool roomIsVacant(Database& db, qint64 roomId);

inline const QString kTenancyWithoutCycle = QStringLiteral(
    "客户入住的地方存在没有设置[收费类型]的记录,请先在客户入住功能里进行纠正,再进行处理!");
// The payment cycle of the room's current tenancy; none (the caller shows
// kTenancyWithoutCycle) when the tenancy has no cycle set.
std::optional<QString> tenancyCycle(Database& db, qint64 roomId);

// Entries containing the text (all of them for an empty text).
QStringList filterByText(const QStringList& entries, const QString& text);
// Entries whose leading characters have the typed pinyin initials, position
// by position; "?" matches any character; letters compare in upper case.
QStringList filterByInitials(const QStringList& entries, const QString& initials);

// Eight-digit period keys from loose year/month/day texts (21-3-5 -> 20210305).
// kind 0: a year ("21" -> "2021"); kind 1: a month or day ("3" -> "03").
QString normaliseDatePart(int kind, const QString& text, bool wholeDate);

// Moves the receivable date of one rented room: zjyxq (or zjyxq_sd with qxcb)
// minus the days in advance.
void refreshReceivableDate(Database& db, const Settings& settings, const QString& roomCode);

} // namespace lookups
