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
    void flush();

private:
    struct Group {
        QString table;
        QStringList columns;
        QString fullSql; // the statement for a full block, made once
        QVariantList values;
        int rows = 0;
    };
    Group& groupFor(const QString& table, const QVariantMap& row);
    void write(Group& g);

    Database& db_;
    int perStatement_;
    std::vector<Group> groups_;
};
