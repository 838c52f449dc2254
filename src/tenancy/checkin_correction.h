#pragma once

#include "outcome.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class Clock;
class Database;
class Row;
struct CsSettings;
struct Session;

// Corrections of a check-in after the fact: dates, settlement day, initial
// readings, deposits, what was paid on moving in, and whether the tenancy is
// still current; deleting and auditing a tenancy.
namespace checkin_correction {

inline const QString kTable = QStringLiteral("client_into");
inline const QString kCaption = QStringLiteral("客户入住纠正");
// The caption when the journal opens the window on one check-in document.
inline const QString kDocumentCaption = QStringLiteral("入住纠正");
inline const QString kNothingToEdit = QStringLiteral("没有可编辑的数据!");
inline const QString kNothingToDelete = QStringLiteral("没有可删除的数据!");
inline const QString kHasBills =
    QStringLiteral("房号有抄表信息,不能删除入住,请先删除抄表或进行收费处理,再删除入住信息!");
inline const QString kDeleteQuestion = QStringLiteral("是否要删除该入住信息");
inline const QString kStartAfterEnd = QStringLiteral("开始日期不能大于结束日期");

struct Query {
    QString sql;
    QVariantList values;
};

enum class Tenancies { Current, Past };

// "查询显示" (current) and "查询历史" (past): tenancies whose room code,
// internal code and client name contain the texts.
Query searchQuery(Tenancies which, const QString& room = {}, const QString& internalCode = {},
                  const QString& name = {});
// "全部数据": every current tenancy.
Query allQuery();
// The one tenancy of a check-in document, current or past.
Query documentQuery(const QString& documentNumber);

// The columns a correction may change; the room, the client and the money
// totals are not among them.
const QStringList& editableColumns();
// The deposits, the rent and fee items charged on moving in, and hj.
const QStringList& amountColumns();
// The four initial meter readings.
const QStringList& readingColumns();

// Every amount and reading the values hold is a number the program can keep.
Outcome checkNumbers(const QVariantMap& values);
// sbyj := the four deposits; ysje := sbyj + rent + fee items, rounded by the
// whole-unit setting; yskye := ysje - hj. What was received (hj) stays.
void recomputeAmounts(QVariantMap& values, bool wholeUnits);
// The amounts an edit of the stored tenancy leaves in values. A deposit or a
// charge that differs from the stored one recomputes the totals (the stored
// amounts standing in for those the values leave out); a change of what was
// received alone gives only the balance; amounts that did not change are
// taken out, so totals corrected by hand before stay as stored.
void amountsAfterEdit(const Row& stored, QVariantMap& values, bool wholeUnits);

// "编辑": the modify-or-delete right, a tenancy to edit, and no audit by
// another operator.
Outcome mayEdit(Database& db, const Session& s, qint64 id);
// "保存" of an edited tenancy; all or nothing. The amounts are those
// amountsAfterEdit leaves. For a current tenancy the room's clients are
// unlinked and the tenancy's client linked again, and the room takes the
// tenancy's advance days and deposits.
Outcome save(Database& db, const Session& s, const Clock& clock, const CsSettings& cs, qint64 id,
             QVariantMap values);

// The refusals of "删除"; on success the window asks kDeleteQuestion.
Outcome mayDelete(Database& db, const Session& s, qint64 id);
// Deletes the tenancy with a log entry; a current one also frees its room and
// unlinks the room's clients. The checks run again inside the transaction.
Outcome remove(Database& db, const Session& s, const Clock& clock, qint64 id);

} // namespace checkin_correction
