#pragma once

#include "outcome.h"
#include "row_batch.h"
#include "session.h"

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <vector>

class Clock;
class Database;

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

// Log lines and new rows of a batch, written a block at a time when flushed:
// one statement for many costs far less than one each. As with write(), a
// failed log write is logged and ignored; a failed row write throws DbError.
// What is not flushed is dropped.
class LogBatch {
public:
    LogBatch(Database& db, const Session& s, const Clock& clock);
    void add(const QString& action, const QString& code, const QString& name);
    void addRow(const QString& table, const QVariantMap& row) { rows_.add(table, row); }
    // A row given as its columns; its values go, in that order, into the list.
    QVariantList& startRow(const QString& table, const QStringList& columns) {
        return rows_.startRow(table, columns);
    }
    void flush();
    // Whether the table has the office column, asked once per table.
    bool hasOffice(const QString& table);

private:
    Database& db_;
    const Session& session_;
    const Clock& clock_;
    std::vector<QVariantList> lines_;
    RowBatch rows_;
    QHash<QString, bool> officeTables_;
};

// A new row for a caller whose own transaction holds the whole batch: the
// office stamped as save() does, the row and its line added to `log`, both
// written when it is flushed.
void insertInBatch(const Session& s, SaveRequest request, LogBatch& log);

// What a new row gets besides its own values: its id, and the desk's office
// where the table keeps one and the row names none. For a map or a typed
// record (insert, value).
template <typename Record>
void completeNewRow(const Session& s, qint64 id, bool hasOffice, Record& row);

// insertInBatch for a typed record (one that gives its columns() and
// appendValuesTo() a list): the same line and stamps, without making a map.
template <typename Record>
void insertRecordInBatch(const Session& s, const QString& table, qint64 id, Record& record,
                         const QString& code, const QString& name, LogBatch& log) {
    log.add(kAdded, code, name);
    completeNewRow(s, id, log.hasOffice(table), record);
    record.appendValuesTo(log.startRow(table, record.columns()));
}

// Logs "删除" and deletes the row with that id (the caller asked the question).
void remove(Database& db, const Session& s, const Clock& clock, const QString& table, qint64 id,
            const QString& code);

// delete from table where <where>; the clause takes bound values.
void removeWhere(Database& db, const QString& table, const QString& where,
                 const QVariantList& values = {});

template <typename Record>
void completeNewRow(const Session& s, qint64 id, bool hasOffice, Record& row) {
    row.insert(QStringLiteral("id"), id);
    if (hasOffice && row.value(QStringLiteral("expand30")).toString().isEmpty())
        row.insert(QStringLiteral("expand30"), s.office);
}

} // namespace recordlog
