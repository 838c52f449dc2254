#pragma once

#include "db_error.h"
#include "dialect.h"
#include "row.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

// One connection to a database file. Every statement binds its values; a
// failing statement is logged and thrown as DbError.
class Database {
public:
    struct Options {
        bool create = true;     // create the file when it does not exist
        bool quickCheck = true; // refuse a damaged file at open
        QString logDir;         // failed statements are appended here; empty: not logged
    };

    // Opens (or creates) a SQLite file: WAL, synchronous=FULL, a busy timeout,
    // and quick_check. Throws DbError with a message for the user.
    static std::unique_ptr<Database> openSqlite(const QString& path, const Options& options);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return path_; }
    const Dialect& dialect() const { return *dialect_; }
    QSqlDatabase handle() const;

    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    std::vector<Row> select(const QString& sql, const QVariantList& values = {});
    std::optional<Row> selectOne(const QString& sql, const QVariantList& values = {});
    // First column of the first row; null when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    bool exists(const QString& sql, const QVariantList& values = {});
    // Runs a statement whose failure must not stop the caller: inside a
    // savepoint, so a failure undoes only itself; the failure is logged.
    bool tryExec(const QString& sql, const QVariantList& values = {});

    // insert into table(columns...) values(?...) from a column -> value map.
    void insert(const QString& table, const QVariantMap& values);
    // update table set columns... where <where>; returns the rows changed.
    int update(const QString& table, const QVariantMap& values, const QString& where,
               const QVariantList& whereValues = {});

    QStringList columns(const QString& table) const;
    bool hasTable(const QString& table) const;

    // Used by Transaction; nested levels become savepoints.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }

    void logFailure(const QString& what, const QString& sql, const QVariantList& values) const;

    static QVariant toStored(const QVariant& v);

private:
    Database(QString path, QString connectionName, QString logDir);
    void configure(bool quickCheck);

    QString path_;
    QString connectionName_;
    QString logDir_;
    std::unique_ptr<Dialect> dialect_;
    int depth_ = 0;
    int savepointSeq_ = 0;
};

// Commits when told to; rolls back in its destructor otherwise.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.begin(); }
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};
