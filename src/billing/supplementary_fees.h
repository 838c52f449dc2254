#pragma once

#include "money.h"
#include "outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class Clock;
class Database;
class Row;
struct Session;

// Supplementary fee documents ("中途补交费用", table bfy): money a tenant pays
// outside the monthly bill, settling the room's running balance.
namespace supplementary_fees {

inline const QString kTitle = QStringLiteral("中途补交费用");
inline const QString kNoRoom = QStringLiteral("请选择房号！");
inline const QString kBadRange = QStringLiteral("开始日期不能大于结束日期");
inline const QString kDeleteQuestion = QStringLiteral("是否要删除该信息？");
inline const QString kNothingToEdit = QStringLiteral("没有可编辑的数据!");
inline const QString kNothingToDelete = QStringLiteral("没有可删除的数据!");

struct Query {
    QString sql;
    QVariantList values;
};

// Documents charged from `from` to `to` whose room code and client name
// contain the texts; none (the message) when the range is reversed.
std::optional<Query> listQuery(const QDate& from, const QDate& to, const QString& room,
                               const QString& client, QString* refusal = nullptr);
Query documentQuery(const QString& documentNumber);

// Every amount a document collects besides the balance: four deposits, rent,
// the four utilities, the eight fees, the late fee.
const QStringList& itemColumns();
// What the document asks for: its items and the room's previous balance.
Money amountDue(const Row& document);

// A new document for a room: the room's balance carried in and proposed as
// the amount received, the client and contract of its current tenancy.
QVariantMap newDocument(Database& db, const Session& s, const Clock& clock, qint64 roomId);

struct Saved {
    Outcome outcome;
    qint64 id = 0;
    // Set when a new document was refused because the room's balance is no
    // longer the one given as `up_yskye`: the balance it has now.
    std::optional<Money> balanceNow{};
};
// id 0 saves a new document: its number, the balance it leaves (what is due
// less what was received) written to the room. The balance carried in is the
// room's as the save reads it; a given `up_yskye` (what the operator saw) that
// differs refuses the save. Without `hj` the whole amount due is received. An
// existing document keeps the room's balance. The received amount in
// capitals; logged.
Saved save(Database& db, const Session& s, const Clock& clock, qint64 id, QVariantMap values);

Outcome checkEdit(const Session& s, const Row* document);
Outcome checkDelete(const Session& s, const Row* document);
Outcome remove(Database& db, const Session& s, const Clock& clock, qint64 id);

} // namespace supplementary_fees
