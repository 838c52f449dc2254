/*
 * Writes log1 audit lines alongside record inserts, updates and deletes. save and remove put the
 * log line and the row change in one Transaction. LogBatch instead queues log lines and new rows,
 * and writes them only when flush is called, rows before log lines. Log writes go through tryExec,
 * while row writes use exec or insert and can throw.
 */
#include "record_log.h"

#include "clock.h"
#include "database.h"
#include "session.h"

#include <algorithm>

namespace recordlog {

namespace {

// Shared prefix; callers append one or more groups of six placeholders.
const QString kLogInsert =
    QStringLiteral("insert into log1(gn,dz,fw_code,zkhname,czr,czdate) values");

bool hasOfficeColumn(Database& db, const QString& table) {
    return db.columns(table).contains(QStringLiteral("expand30"));
}

void completeNew(const Session& s, SaveRequest& r, bool hasOffice) {
    completeNewRow(s, r.id, hasOffice, r.values);
}

} // namespace

void write(Database& db, const Session& s, const Clock& clock, const QString& action,
           const QString& code, const QString& name) {
    db.tryExec(kLogInsert + QStringLiteral("(?,?,?,?,?,?)"),
               {s.functionTitle, action, code, name, s.operatorName, clock.now()});
}

LogBatch::LogBatch(Database& db, const Session& s, const Clock& clock)
    : db_(db), session_(s), clock_(clock), rows_(db) {}

void LogBatch::add(const QString& action, const QString& code, const QString& name) {
    lines_.push_back(
        {session_.functionTitle, action, code, name, session_.operatorName, clock_.now()});
}

// Flushes the queued rows first, then the log lines as multi-row inserts of at most 100 lines
// each; 250 lines become statements of 100, 100 and 50. The queue is cleared even when a log write
// failed.
void LogBatch::flush() {
    rows_.flush();
    // Blocks of one size keep to one kept statement (and the last, shorter one).
    constexpr size_t kLinesPerStatement = 100;
    for (size_t first = 0; first < lines_.size(); first += kLinesPerStatement) {
        const size_t count = std::min(kLinesPerStatement, lines_.size() - first);
        QString sql = kLogInsert;
        QVariantList values;
        values.reserve(static_cast<qsizetype>(count * 6));
        for (size_t i = 0; i < count; ++i) {
            sql += i ? QStringLiteral(",(?,?,?,?,?,?)") : QStringLiteral("(?,?,?,?,?,?)");
            values += lines_[first + i];
        }
        db_.tryExec(sql, values);
    }
    lines_.clear();
}

// Caches the column check, so each table is asked about only once for the life of the batch.
bool LogBatch::hasOffice(const QString& table) {
    auto it = officeTables_.find(table);
    if (it == officeTables_.end())
        it = officeTables_.insert(table, hasOfficeColumn(db_, table));
    return *it;
}

void insertInBatch(const Session& s, SaveRequest r, LogBatch& log) {
    log.add(kAdded, r.code, r.name);
    completeNew(s, r, log.hasOffice(r.table));
    log.addRow(r.table, r.values);
}

void save(Database& db, const Session& s, const Clock& clock, SaveRequest r) {
    const bool hasOffice = hasOfficeColumn(db, r.table);
    Transaction tx(db);
    write(db, s, clock, r.isNew ? kAdded : kChanged, r.code, r.name);
    if (r.isNew) {
        completeNew(s, r, hasOffice);
        db.insert(r.table, r.values);
    } else {
        // The id is used only in the where clause, so it is dropped from the columns being
        // updated.
        r.values.remove(QStringLiteral("id"));
        db.update(r.table, r.values, QStringLiteral("id=?"), {r.id});
        // Stamps the office only while expand30 is still empty, so an office that is already set
        // is kept.
        if (hasOffice)
            db.update(r.table, {{QStringLiteral("expand30"), s.office}},
                      QStringLiteral("id=? and ") + db.dialect().isEmpty("expand30"), {r.id});
    }
    tx.commit();
}

void remove(Database& db, const Session& s, const Clock& clock, const QString& table, qint64 id,
            const QString& code) {
    Transaction tx(db);
    write(db, s, clock, kDeleted, code, QString());
    removeWhere(db, table, QStringLiteral("id=?"), {id});
    tx.commit();
}

void removeWhere(Database& db, const QString& table, const QString& where,
                 const QVariantList& values) {
    // The table name and the clause are pasted into the SQL text; only the values are bound.
    db.exec(QStringLiteral("delete from %1 where %2").arg(table, where), values);
}

} // namespace recordlog
