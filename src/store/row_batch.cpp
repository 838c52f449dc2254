#include "row_batch.h"

#include "database.h"
#include "sql_names.h"

#include <algorithm>

namespace {

QString insertSql(const QString& table, const QStringList& columns, int rows) {
    const QString one = QLatin1Char('(') +
                        QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    return QStringLiteral("insert into %1(%2) values%3")
        .arg(table, columns.join(QLatin1Char(',')), QStringList(rows, one).join(QLatin1Char(',')));
}

} // namespace

RowBatch::RowBatch(Database& db, int rowsPerStatement)
    : db_(db), perStatement_(std::max(rowsPerStatement, 1)) {}

RowBatch::Group& RowBatch::groupFor(const QString& table, const QVariantMap& row) {
    for (Group& g : groups_)
        if (g.table == table && sameColumns(row, g.columns))
            return g;
    requireSqlName(table);
    const QStringList columns = row.keys();
    for (const QString& c : columns)
        requireSqlName(c);
    groups_.push_back({table, columns, insertSql(table, columns, perStatement_), {}, 0});
    groups_.back().values.reserve(static_cast<qsizetype>(columns.size()) * perStatement_);
    return groups_.back();
}

void RowBatch::add(const QString& table, const QVariantMap& row) {
    Group& g = groupFor(table, row);
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        g.values << it.value();
    if (++g.rows == perStatement_)
        write(g);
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
