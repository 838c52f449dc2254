#pragma once

// What Database needs of a database engine: statements prepared once and run
// again with new values, rows read as packed cells, the engine's last error.
// Internal to the store: nothing outside src/store includes it.

#include "db_error.h"
#include "row.h"

#include <QString>
#include <QVariant>
#include <memory>

class EngineStatement {
public:
    virtual ~EngineStatement() = default;
    virtual int parameterCount() const = 0;
    // Binds a value at a 1-based position; false when the engine refuses it.
    // `inPlace`: the statement runs before the next one binds, so texts may
    // be left where they were written instead of copied.
    virtual bool bind(int position, const QVariant& value, bool inPlace) = 0;
    enum class Step { Row, Done, Failed };
    virtual Step step() = 0;
    // Ready for the next run, holding nothing of the last one.
    virtual void reset() = 0;
    // The result's column names (after the first step they match the row).
    virtual const std::shared_ptr<const RowColumns>& columns() = 0;
    // The current row (after step() gave Row).
    virtual Row row(RowArena& arena) = 0;
    // Rows the statement inserted, changed or deleted; 0 for a query.
    virtual int changes() = 0;
};

class EngineConnection {
public:
    virtual ~EngineConnection() = default;
    // The kept statement for this text, prepared on first use; null when
    // the text holds no statement. `ok` false: the engine refused it.
    virtual EngineStatement* prepared(const QString& sql, bool& ok) = 0;
    // A statement of its own, for a cursor that outlives other statements.
    virtual std::unique_ptr<EngineStatement> compile(const QString& sql, bool& ok) = 0;
    virtual QString message() const = 0;
    virtual DbError::Kind kind() const = 0;
    // The statements that open the outermost transaction. Like SQLite's
    // immediate transaction, each engine admits one writing transaction at a
    // time: a check and the write that depends on it see no other desk's write
    // in between.
    virtual QStringList beginSql() const = 0;
    // The statement that opens a transaction that only reads and sees the
    // data as it was at its first read, while other connections write.
    virtual QString snapshotSql() const = 0;
    // Whether a table or view of the bound name exists (any letter case).
    virtual QString tableExistsSql() const = 0;
    // The names of the program's tables, sorted.
    virtual QString tableNamesSql() const = 0;
};

// The SQLite engine on a file; throws DbError with a message for the user.
std::unique_ptr<EngineConnection> openSqliteEngine(const QString& path);
