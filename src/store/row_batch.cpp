/*
 * Buffers inserted rows per table and column list and sends each buffer as one multi-row insert
 * once it holds the configured number of rows; flush sends whatever partial buffers remain. A full
 * buffer reuses its fullSql, made once per group, while a partial one gets statement text built
 * for its own row count.
 */
#include "row_batch.h"

#include "database.h"
#include "sql_names.h"

#include <algorithm>

namespace {

// For columns a, b and 2 rows this gives insert into t(a,b) values(?,?),(?,?).
QString insertSql(const QString& table, const QStringList& columns, int rows) {
    const QString one = QLatin1Char('(') +
                        QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    return QStringLiteral("insert into %1(%2) values%3")
        .arg(table, columns.join(QLatin1Char(',')), QStringList(rows, one).join(QLatin1Char(',')));
}

} // namespace

// Clamped to 1 so a group can reach its full size and be written.
RowBatch::RowBatch(Database& db, int rowsPerStatement)
    : db_(db), perStatement_(std::max(rowsPerStatement, 1)) {}

RowBatch::Group& RowBatch::newGroup(const QString& table, const QStringList& columns) {
    // Every name passes requireSqlName before it is spliced into statement text.
    requireSqlName(table);
    for (const QString& c : columns)
        requireSqlName(c);
    groups_.push_back({table, columns, insertSql(table, columns, perStatement_), {}, 0});
    groups_.back().values.reserve(static_cast<qsizetype>(columns.size()) * perStatement_);
    return groups_.back();
}

QVariantList& RowBatch::startRow(Group& g) {
    // A full group is written before the new row is counted, so with 50 per statement, 120 rows go
    // out as 50 and 50 and flush writes the last 20.
    if (g.rows == perStatement_)
        write(g);
    ++g.rows;
    return g.values;
}

void RowBatch::add(const QString& table, const QVariantMap& row) {
    const auto same = [&](const Group& g) {
        return g.table == table && sameColumns(row, g.columns);
    };
    const auto it = std::find_if(groups_.begin(), groups_.end(), same);
    // Values are appended in the map's key order, the same order row.keys() gives a new group's
    // columns.
    QVariantList& values = startRow(it != groups_.end() ? *it : newGroup(table, row.keys()));
    for (auto v = row.cbegin(); v != row.cend(); ++v)
        values << v.value();
}

QVariantList& RowBatch::startRow(const QString& table, const QStringList& columns) {
    const auto same = [&](const Group& g) { return g.table == table && g.columns == columns; };
    const auto it = std::find_if(groups_.begin(), groups_.end(), same);
    // newGroup may reallocate groups_, which moves every group, so the returned list is good only
    // until the next call.
    return startRow(it != groups_.end() ? *it : newGroup(table, columns));
}

void RowBatch::write(Group& g) {
    if (g.rows == 0)
        return;
    db_.exec(g.rows == perStatement_ ? g.fullSql : insertSql(g.table, g.columns, g.rows), g.values);
    g.values.clear();
    g.rows = 0;
}

void RowBatch::flush() {
    for (Group& g : groups_)
        write(g);
}
