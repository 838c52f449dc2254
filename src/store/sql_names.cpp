/*
 * Checks table and column names before they go into SQL text, and compares a row's keys with a
 * column list.
 */
#include "sql_names.h"

#include "db_error.h"

#include <QRegularExpression>

bool isSqlName(const QString& name) {
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return ident.match(name).hasMatch();
}

void requireSqlName(const QString& name) {
    if (!isSqlName(name))
        throw DbError(QStringLiteral("非法的列名或表名: %1").arg(name));
}

bool sameColumns(const QVariantMap& row, const QStringList& columns) {
    if (row.size() != columns.size())
        return false;
    auto column = columns.cbegin();
    // QVariantMap walks its keys in sorted order, so only a sorted list can match. The pointer
    // test skips the text compare when both texts share data.
    for (auto it = row.keyBegin(); it != row.keyEnd(); ++it, ++column)
        if (it->constData() != column->constData() && *it != *column)
            return false;
    return true;
}
