#pragma once

#include "outcome.h"

#include <QString>
#include <QVariantMap>

class Clock;
class Database;
struct Session;

namespace recordlog {

inline const QString kAdded = QStringLiteral("新增");
inline const QString kChanged = QStringLiteral("修改");
inline const QString kDeleted = QStringLiteral("删除");

// One log1 row; a failure is logged and ignored so the record itself still goes in.
void write(Database& db, const Session& s, const Clock& clock, const QString& action,
           const QString& code, const QString& name);

struct SaveRequest {
    QString table;
    qint64 id = 0;      // the row's id (already allocated for a new row)
    bool isNew = false; // insert, else update the row with this id
    QVariantMap values; // columns to write
    QString code;       // what the log names the record by
    QString name;
};

// Logs "新增"/"修改", stamps an empty expand30 with the office where the table
// has that column, and writes the row; all in one transaction. Throws DbError.
void save(Database& db, const Session& s, const Clock& clock, SaveRequest request);

// Logs "删除" and deletes the row with that id (the caller asked the question).
void remove(Database& db, const Session& s, const Clock& clock, const QString& table, qint64 id,
            const QString& code);

// delete from table where <where>; the clause takes bound values.
void removeWhere(Database& db, const QString& table, const QString& where,
                 const QVariantList& values = {});

} // namespace recordlog
