#pragma once

#include "outcome.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class Clock;
class Database;
class Row;
struct Session;

// The check-out correction: lists of tf rows, their amounts corrected, a
// missing check-out entered by hand, readings corrected, deletion. Only the
// tf row changes; the tenancy, the room and the bills stay as they are.
namespace checkout_correction {

inline const QString kTitle = QStringLiteral("退房数据纠正");
inline const QString kNewMemo = QStringLiteral("补退房数据");
inline const QString kNothingToEdit = QStringLiteral("没有可编辑的数据!");
inline const QString kNothingToDelete = QStringLiteral("没有可删除的数据!");
inline const QString kRoomRequired = QStringLiteral("请选择要退房的房号！");
inline const QString kContactRequired = QStringLiteral("请输入联系人！");
inline const QString kCycleRequired = QStringLiteral("请选择收费类型！");
inline const QString kDeleteQuestion = QStringLiteral("是否要删除该退房信息");

struct Query {
    QString sql;
    QVariantList values;
};
// Check-outs whose room code contains the text, newest check-out first.
Query listQuery(const QString& room = {});
Query allQuery();
// The one check-out with this document number (opened from the journal).
Query documentQuery(const QString& docNumber);

// The amount columns the form edits; yj and tfje follow from them.
const QStringList& amountColumns();
// The readings and usages the meter dialog edits.
const QStringList& readingColumns();

// A hand-entered check-out before its room is chosen (no id yet).
QVariantMap newRecord(const Session& s, const Clock& clock);

// yj := yj1 + .. + yj4 and tfje by the check-out refund; an amount that is
// no number gives the message and leaves the record alone.
Outcome recompute(QVariantMap& record, bool wholeUnits);
// The amounts an edit of the stored record leaves in values: recomputed when
// one of them differs from the stored one (the stored amounts standing in for
// those the values leave out); otherwise none is written, so a deposit total
// and refund corrected by hand before stay as stored.
Outcome amountsAfterEdit(const Row& stored, QVariantMap& values, bool wholeUnits);

// The checks before 编辑 and 修改水电刻度: the modify right (only for 编辑),
// a row, not audited by another operator. id 0: the list is empty.
Outcome checkEdit(Database& db, const Session& s, qint64 id, bool needsModifyRight = true);
Outcome checkDelete(Database& db, const Session& s, qint64 id);

struct Saved {
    Outcome outcome;
    qint64 id = 0;
};
// id 0 adds the record (id and Tfd number allocated here) over newRecord's
// values; otherwise the form's columns of that row are written. Amounts are
// recomputed for a new record and as amountsAfterEdit says for an edited one;
// the capital text follows the refund, the change is logged.
Saved save(Database& db, const Session& s, const Clock& clock, bool wholeUnits, qint64 id,
           QVariantMap values);

// Logs "删除" with the room code and deletes the row (the window asked).
Outcome remove(Database& db, const Session& s, const Clock& clock, qint64 id);

// Writes the readings and usages only; no amount changes.
Outcome saveReadings(Database& db, const Session& s, qint64 id, const QVariantMap& values);

} // namespace checkout_correction
