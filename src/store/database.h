#pragma once

#include "db_error.h"
#include "dialect.h"
#include "row.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QueryCursor;

// One connection to a database file. Every statement binds its values by
// position and is prepared once: statements are kept by their text and run
// again with new values. A failing statement is logged and thrown as DbError.
class Database {
public:
    struct Options {
        bool create = true;     // create the file when it does not exist
        bool quickCheck = true; // refuse a damaged file at open
        QString logDir;         // failed statements are appended here; empty: not logged
    };

    // Opens (or creates) a SQLite file: WAL, synchronous=FULL, a busy timeout,
    // and (when asked) quick_check. Throws DbError with a message for the user.
    static std::unique_ptr<Database> openSqlite(const QString& path, const Options& options);
    // Connects to a PostgreSQL server by a libpq connection text (host,
    // port, dbname, user; the password from PGPASSWORD or the owner-only
    // password file, refused in the text). Throws DbError.
    static std::unique_ptr<Database> openPostgres(const QString& conninfo, const Options& options);
    enum class Kind { Sqlite, Postgres };
    Kind kind() const { return kind_; }
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return path_; }
    const Dialect& dialect() const { return *dialect_; }

    // Runs a statement; returns the rows it inserted, changed or deleted.
    int exec(const QString& sql, const QVariantList& values = {});
    std::vector<Row> select(const QString& sql, const QVariantList& values = {});
    std::optional<Row> selectOne(const QString& sql, const QVariantList& values = {});
    // First column of the first row; null when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    bool exists(const QString& sql, const QVariantList& values = {});
    // Runs a statement whose failure must not stop the caller: inside a
    // savepoint, so a failure undoes only itself; the failure is logged.
    bool tryExec(const QString& sql, const QVariantList& values = {});

    // A query read forward in pages by its own statement (grids). The cursor
    // must not outlive the database.
    std::unique_ptr<QueryCursor> openCursor(const QString& sql, const QVariantList& values = {});

    // insert into table(columns...) values(?...) from a column -> value map.
    void insert(const QString& table, const QVariantMap& values);
    // update table set columns... where <where>; returns the rows changed.
    int update(const QString& table, const QVariantMap& values, const QString& where,
               const QVariantList& whereValues = {});

    QStringList columns(const QString& table);
    bool hasTable(const QString& table);
    QStringList tables();

    // Used by Transaction; nested levels become savepoints.
    void begin();
    // Used by ReadSnapshot: an outermost transaction that only reads.
    void beginSnapshot();
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }

    void logFailure(const QString& what, const QString& sql, const QVariantList& values) const;

    // Test switch: the k-th statement from now (1 = the next) fails with
    // DbError::Kind::Injected; 0 switches it off. Statements that undo work
    // (rollbacks) and the statement inside tryExec, whose failure is
    // tolerated by design, neither count nor fail.
    void failStatementAfter(int k) { faultCountdown_ = k; }
    bool faultPending() const { return faultCountdown_ > 0; }
    // Statements run so far that the switch can fail.
    qint64 statementsRun() const { return statementsRun_; }

    // Test seam: called with the text of each statement just before it runs
    // (another connection can act at exactly that moment); empty: none.
    void setStatementObserver(std::function<void(const QString& sql)> observer) {
        observer_ = std::move(observer);
    }

    static QVariant toStored(const QVariant& v);

    struct Engine; // the engine's connection and prepared statements

private:
    Database(QString path, QString logDir);
    void configure(bool quickCheck);
    enum class Undo { No, Yes };
    void countStatement(const QString& sql, const QVariantList& values, Undo undo);
    int run(const QString& sql, const QVariantList& values, std::vector<Row>* rows, int maxRows,
            Undo undo = Undo::No);
    [[noreturn]] void fail(const QString& sql, const QVariantList& values);

    QString path_;
    QString logDir_;
    Kind kind_ = Kind::Sqlite;
    std::unique_ptr<Dialect> dialect_;
    std::unique_ptr<Engine> engine_;
    int depth_ = 0;
    int savepointSeq_ = 0;
    int faultCountdown_ = 0;
    int toleratedDepth_ = 0;
    qint64 statementsRun_ = 0;
    std::function<void(const QString&)> observer_;

    friend class QueryCursor;
};

// A select read forward in pages; the rows of one statement share one column table.
class QueryCursor {
public:
    ~QueryCursor();
    QueryCursor(const QueryCursor&) = delete;
    QueryCursor& operator=(const QueryCursor&) = delete;

    const std::shared_ptr<const RowColumns>& columns() const { return columns_; }
    // Appends up to `count` rows; false once the end is reached (the
    // statement is then released). Throws DbError when a step fails.
    bool fetch(int count, std::vector<Row>& out);
    bool atEnd() const { return stmt_ == nullptr; }

private:
    friend class Database;
    QueryCursor(Database& db, void* stmt, QString sql, QVariantList values);
    void release();

    Database* db_;
    void* stmt_;
    QString sql_;
    QVariantList values_;
    std::shared_ptr<const RowColumns> columns_;
    RowArena arena_;
};

// Many reads that see one state of the data while other connections write:
// a copy of every table is then as of one moment. On the server a read-only
// repeatable-read transaction (without the writers' lock), on SQLite a
// deferred one. Inside an open transaction it adds nothing: that one's reads
// are what the caller chose. It writes nothing, so it ends by rolling back.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database& db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Database& db_;
    bool own_ = false;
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
