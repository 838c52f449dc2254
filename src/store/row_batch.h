#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

class Database;

// New rows written many to a statement: a batch of bills costs a few
// statements instead of one a row (on a server, one round trip each). Rows
// of one table with the same columns go together; flush() writes what is
// left. Use it inside the caller's transaction, for rows nobody reads back
// before the flush; a failure throws DbError.
class RowBatch {
public:
    explicit RowBatch(Database& db, int rowsPerStatement = 50);
    void add(const QString& table, const QVariantMap& row);
    // A row given as its columns: the caller appends its values, in the same
    // order, to the list returned, before the next call.
    QVariantList& startRow(const QString& table, const QStringList& columns);
    void flush();

private:
    struct Group {
        QString table;
        QStringList columns;
        QString fullSql; // the statement for a full block, made once
        QVariantList values;
        int rows = 0;
    };
    Group& newGroup(const QString& table, const QStringList& columns);
    QVariantList& startRow(Group& g);
    void write(Group& g);

    Database& db_;
    int perStatement_;
    std::vector<Group> groups_;
};
