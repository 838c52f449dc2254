#pragma once

#include "collection.h"

// Correcting collected bills ("收费数据纠正"): their lists, the edit of
// amounts, dates and remarks, the undone collection and the delete that gives
// the room back its paid-up date when the bill was the tenant's latest.
namespace charge_correction {

inline const QString kTitle = QStringLiteral("收费数据纠正");
inline const QString kDeleteQuestion = QStringLiteral("是否要删除该收费信息");
inline const QString kUndoQuestion = QStringLiteral("是否要取消该收费信息");
inline const QString kUndone = QStringLiteral("取消收费成功!");

using collection::Query;

// Paid bills of the settlement month whose room code and internal code
// contain the texts, newest collection first.
Query listQuery(const QString& room, const QString& internalCode, int year, int month);
Query allQuery();
// The journal's document lookup.
Query documentQuery(const QString& documentNumber);

enum class Action { Edit, Delete, Undo, Readings };
// The checks before an action, in order: the right to change and delete data
// (not for the readings), a bill, the data right (delete only), no lock and
// no audit mark of another operator.
Outcome check(const Session& s, const Row* bill, Action action);

// "保存": the amounts (the totals again when one changed), the received
// amount, the balance it leaves, the period, the remark. Logged.
Outcome saveBill(Database& db, const Session& s, const Clock& clock, const Settings& settings,
                 qint64 billId, QVariantMap edits);
// Deletes the bill; when its collection holds the room's paid-up date, the
// room is paid up as it was before it: as far as the tenant's other collected
// bills reach, else to the bill's reading date.
Outcome deleteBill(Database& db, const Session& s, const Clock& clock, qint64 billId);
// "取消收费": the bill returns to the collection window; the room's paid-up
// date goes back as for deleteBill, the rest the collection wrote stays.
Outcome undoCollection(Database& db, const Session& s, const Clock& clock, qint64 billId);

// The reading columns "修改水电刻度" changes: current, previous and usage of
// the four meters.
const QStringList& readingColumns();
// Readings and usages only; the amounts stay as charged. Logged.
Outcome saveReadings(Database& db, const Session& s, const Clock& clock, qint64 billId,
                     const QVariantMap& readings);

} // namespace charge_correction
