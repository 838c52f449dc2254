/*
 * Wraps one engine connection behind Database, which sends every statement through run, openCursor
 * or insert. Each statement passes countStatement for the test fault switch and the observer,
 * binds its values by position, and turns an engine failure into a logged DbError through fail.
 * insert and update also keep their generated texts per table and column list, so a map is not
 * rendered to SQL on every call. depth_ tracks nesting: the outermost begin uses the engine's
 * begin statements, inner levels become savepoints named by depth, and commit and rollback unwind
 * them. QueryCursor, ReadSnapshot and Transaction work only through these members.
 */
#include "database.h"

#include "engine.h"
#include "engine_pg.h"
#include "failure_log.h"
#include "sql_names.h"
#include "stored_dates.h"
#include "stored_null.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <set>

namespace {

// Resets a statement however its run ends, so the kept statement is ready
// (and holds no lock) for its next use.
struct ResetOnExit {
    // Not owned; the reset runs on every exit from run or insert, including an exception thrown by
    // fail.
    EngineStatement* stmt;
    ~ResetOnExit() { stmt->reset(); }
};

} // namespace

struct Database::Engine {
    std::unique_ptr<EngineConnection> conn;
    // A statement text made from a column list, kept with its columns.
    struct KeptSql {
        QStringList columns;
        QString sql;
    };
    // Each table keeps at most 16 column lists; building a 17th clears all of them first.
    QHash<QString, std::vector<KeptSql>> inserts;                 // by table
    // At most 64 conditions per table and 16 column lists per condition before that level is
    // cleared.
    QHash<QString, QHash<QString, std::vector<KeptSql>>> updates; // by table, condition
    // Open cursors, so the destructor can free their statements while the connection still exists.
    std::set<QueryCursor*> cursors;

    QString message() const { return conn->message(); }
    DbError::Kind kind() const { return conn->kind(); }
};

// Converts a value for binding. Values storesNull accepts become null, dates go through
// storedDates, date-times become "yyyy-MM-dd hh:mm:ss" text, bools become 1 or 0, and Money
// becomes its yuan value; anything else is returned unchanged. Example: true is stored as 1.
QVariant Database::toStored(const QVariant& v) {
    if (storesNull(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return storedDates::text(v.toDate());
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().yuan();
    return v;
}

Database::Database(QString path, QString logDir)
    : path_(std::move(path)), logDir_(std::move(logDir)), dialect_(makeSqliteDialect()),
      engine_(std::make_unique<Engine>()) {}

Database::~Database() {
    // Each live cursor loses its statement and its back-pointer, so its later destructor neither
    // frees the statement again nor touches the freed Engine.
    for (QueryCursor* c : std::set<QueryCursor*>(engine_->cursors)) {
        c->release();
        c->db_ = nullptr;
    }
}

std::unique_ptr<Database> Database::openSqlite(const QString& path, const Options& options) {
    const QFileInfo info(path);
    // With create off, a missing file is refused before any connection; a directory is refused
    // either way.
    if (!options.create && !info.exists())
        throw DbError(QStringLiteral("数据库文件不存在: %1").arg(path));
    if (info.exists() && info.isDir())
        throw DbError(QStringLiteral("不是数据库文件: %1").arg(path));
    std::unique_ptr<Database> db(new Database(path, options.logDir));
    try {
        // The engine's failure is logged with the path in place of SQL, then rethrown with a text
        // for the user.
        db->engine_->conn = openSqliteEngine(path);
    } catch (const DbError& e) {
        db->logFailure(e.message(), path, {});
        throw DbError(QStringLiteral("连接不上数据库! %1").arg(e.message()));
    }
    // A DbError from configure leaves this function, and the unique_ptr frees the half-opened
    // Database.
    db->configure(options.quickCheck);
    return db;
}

std::unique_ptr<Database> Database::openPostgres(const QString& conninfo, const Options& options) {
    std::unique_ptr<Database> db(new Database(conninfo, options.logDir));
    db->kind_ = Kind::Postgres;
    db->dialect_ = makePostgresDialect();
    try {
        db->engine_->conn = pg::openEngine(conninfo);
    } catch (const DbError& e) {
        db->logFailure(e.message(), conninfo, {});
        throw DbError(QStringLiteral("连接不上数据库! %1").arg(e.message()));
    }
    return db;
}

void Database::configure(bool quickCheck) {
    try {
        if (quickCheck) {
            // quick_check gives the single text "ok" for a sound file; any other first value is
            // put into the message.
            const QString result = scalar(QStringLiteral("PRAGMA quick_check")).toString();
            if (result != QLatin1String("ok"))
                throw DbError(QStringLiteral("数据库文件已损坏: %1").arg(result));
        }
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // The default 2 MB page cache makes a batch read over a few thousand
        // rooms go back to the file for most rows; 32 MB holds a large
        // landlord's working set.
        exec(QStringLiteral("PRAGMA cache_size=-32768"));
    } catch (const DbError& e) {
        // Corrupt and Busy are rethrown with a text for the user but without the failing SQL;
        // other kinds are rethrown unchanged.
        if (e.kind() == DbError::Kind::Corrupt)
            throw DbError(QStringLiteral("不是本程序的数据库文件，或文件已损坏: %1").arg(path_), {},
                          {}, DbError::Kind::Corrupt);
        if (e.kind() == DbError::Kind::Busy)
            throw DbError(QStringLiteral("数据库正被其他程序使用，请稍后再试: %1").arg(path_), {},
                          {}, DbError::Kind::Busy);
        throw;
    }
}

void Database::logFailure(const QString& what, const QString& sql,
                          const QVariantList& values) const {
    failure_log::append(logDir_, what, sql, values);
}

// Takes the message and kind from the connection's latest failure, so it must be called right
// after the failing engine call.
void Database::fail(const QString& sql, const QVariantList& values) {
    const QString why = engine_->message();
    const DbError::Kind kind = engine_->kind();
    logFailure(why, sql, values);
    throw DbError(why, sql, values, kind);
}

// The observer sees every statement, undo and tolerated ones included; only counted statements
// advance statementsRun_ and the countdown. Example: after failStatementAfter(2), the next counted
// statement runs and the second throws Injected before reaching the engine.
void Database::countStatement(const QString& sql, const QVariantList& values, Undo undo) {
    if (observer_)
        observer_(sql);
    if (undo == Undo::Yes || toleratedDepth_ > 0)
        return;
    ++statementsRun_;
    // The countdown moves only while positive, so 0 stays off and each arming throws once.
    if (faultCountdown_ > 0 && --faultCountdown_ == 0) {
        const QString why = QStringLiteral("injected fault");
        logFailure(why, sql, values);
        throw DbError(why, sql, values, DbError::Kind::Injected);
    }
}

int Database::run(const QString& sql, const QVariantList& values, std::vector<Row>* rows,
                  int maxRows, Undo undo) {
    countStatement(sql, values, undo);
    bool ok = false;
    // ok false is a compile failure; a null statement with ok true runs nothing and reports 0
    // changes.
    EngineStatement* stmt = engine_->conn->prepared(sql, ok);
    if (!ok)
        fail(sql, values);
    if (!stmt)
        return 0;
    ResetOnExit reset{stmt};
    // A wrong value count throws before anything is bound or stepped.
    if (stmt->parameterCount() != values.size()) {
        const QString why = QStringLiteral("Parameter count mismatch");
        logFailure(why, sql, values);
        throw DbError(why, sql, values);
    }
    for (int i = 0; i < values.size(); ++i)
        if (!stmt->bind(i + 1, values[i], true))
            fail(sql, values);
    bool columnsChecked = false;
    RowArena arena;
    for (;;) {
        const EngineStatement::Step step = stmt->step();
        if (step == EngineStatement::Step::Done)
            break;
        if (step == EngineStatement::Step::Failed)
            fail(sql, values);
        if (!rows)
            continue;
        // The column table is fetched once, at the first row, before any row is built.
        if (!columnsChecked) {
            stmt->columns();
            columnsChecked = true;
        }
        rows->push_back(stmt->row(arena));
        // maxRows 0 reads every row; selectOne passes 1 and stops after the first, and ResetOnExit
        // then resets the unfinished statement.
        if (maxRows > 0 && static_cast<int>(rows->size()) >= maxRows)
            break;
    }
    return stmt->changes();
}

int Database::exec(const QString& sql, const QVariantList& values) {
    return run(sql, values, nullptr, 0);
}

std::vector<Row> Database::select(const QString& sql, const QVariantList& values) {
    std::vector<Row> rows;
    run(sql, values, &rows, 0);
    return rows;
}

std::optional<Row> Database::selectOne(const QString& sql, const QVariantList& values) {
    std::vector<Row> rows;
    run(sql, values, &rows, 1);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

QVariant Database::scalar(const QString& sql, const QVariantList& values) {
    const std::optional<Row> row = selectOne(sql, values);
    // A row whose first value is null and no row at all both give a null QVariant.
    return row ? row->valueAt(0) : QVariant();
}

bool Database::exists(const QString& sql, const QVariantList& values) {
    return selectOne(sql, values).has_value();
}

// Returns false instead of throwing (fail still logs); toleratedDepth_ keeps the statement from
// counting toward or tripping the fault switch.
bool Database::tryExec(const QString& sql, const QVariantList& values) {
    const auto tolerated = [&] {
        ++toleratedDepth_;
        try {
            exec(sql, values);
        } catch (const DbError&) {
            --toleratedDepth_;
            return false;
        }
        --toleratedDepth_;
        return true;
    };
    // Outside a transaction the statement is all or nothing by itself (and
    // the server allows no savepoint there).
    if (depth_ == 0)
        return tolerated();
    // One name for every such savepoint: the statement inside cannot start
    // another, and a name per call would make a new statement text each time.
    exec(QStringLiteral("SAVEPOINT try_exec"));
    const auto undo = [&] {
        run(QStringLiteral("ROLLBACK TO try_exec"), {}, nullptr, 0, Undo::Yes);
        run(QStringLiteral("RELEASE try_exec"), {}, nullptr, 0, Undo::Yes);
    };
    // On failure the savepoint is rolled back to and released, both as undo statements that
    // neither count nor trip the switch.
    if (!tolerated()) {
        undo();
        return false;
    }
    // If releasing the savepoint fails, its work is undone and the error passes to the caller.
    try {
        exec(QStringLiteral("RELEASE try_exec"));
    } catch (const DbError&) {
        undo();
        throw;
    }
    return true;
}

// The statement is compiled as its own, owned by the returned cursor rather than kept by its text.
std::unique_ptr<QueryCursor> Database::openCursor(const QString& sql, const QVariantList& values) {
    countStatement(sql, values, Undo::No);
    bool ok = false;
    std::unique_ptr<EngineStatement> compiled = engine_->conn->compile(sql, ok);
    if (!ok)
        fail(sql, values);
    EngineStatement* stmt = compiled.get();
    // The cursor owns the statement from here, so the throws below free it through the cursor's
    // destructor.
    std::unique_ptr<QueryCursor> cursor(new QueryCursor(*this, compiled.release(), sql, values));
    if (stmt && stmt->parameterCount() != values.size()) {
        const QString why = QStringLiteral("Parameter count mismatch");
        logFailure(why, sql, values);
        throw DbError(why, sql, values);
    }
    // A null statement is bound nothing, and the cursor then starts at its end.
    for (int i = 0; stmt && i < values.size(); ++i)
        if (!stmt->bind(i + 1, values[i], false))
            fail(sql, values);
    return cursor;
}

// Whether the map's keys are exactly these columns, in order.
void Database::insert(const QString& table, const QVariantMap& values) {
    // Looked up by table, then by the exact key list; the text is built only on a miss.
    std::vector<Engine::KeptSql>& known = engine_->inserts[table];
    auto it = std::find_if(known.begin(), known.end(), [&](const Engine::KeptSql& k) {
        return sameColumns(values, k.columns);
    });
    if (it == known.end()) {
        // Names are checked only when a text is built; a kept text had its names checked when it
        // was built.
        requireSqlName(table);
        const QStringList cols = values.keys();
        QStringList marks;
        for (const QString& c : cols) {
            requireSqlName(c);
            marks << QStringLiteral("?");
        }
        // The table's whole list is dropped rather than one entry.
        if (known.size() >= 16)
            known.clear();
        known.push_back(
            {cols, QStringLiteral("insert into %1(%2) values(%3)")
                       .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))});
        it = known.end() - 1;
    }
    // Bound straight from the map: a bill has over a hundred columns, and a
    // list of their values per insert cost as much as the insert itself.
    const QString& sql = it->sql;
    const auto failWith = [&] { fail(sql, values.values()); };
    // The full countStatement, which builds a value list, runs only while the switch or observer
    // is active; otherwise only the counter moves, and not inside tryExec.
    if (faultCountdown_ > 0 || observer_)
        countStatement(sql, values.values(), Undo::No);
    else if (toleratedDepth_ == 0)
        ++statementsRun_;
    bool ok = false;
    EngineStatement* stmt = engine_->conn->prepared(sql, ok);
    if (!ok || !stmt)
        failWith();
    ResetOnExit reset{stmt};
    // Binds in the map's iteration order, which is the order keys() gave the columns: QVariantMap
    // iterates sorted by key.
    int position = 0;
    for (auto v = values.cbegin(); v != values.cend(); ++v)
        if (!stmt->bind(++position, v.value(), true))
            failWith();
    // One step must finish the insert; any other result is a failure.
    if (stmt->step() != EngineStatement::Step::Done)
        failWith();
}

int Database::update(const QString& table, const QVariantMap& values, const QString& where,
                     const QVariantList& whereValues) {
    // An empty map changes nothing but still passes the table name through requireSqlName.
    if (values.isEmpty()) {
        requireSqlName(table);
        return 0;
    }
    // Found by the table, the condition and then the columns, without making
    // a text of them per update.
    auto& byWhere = engine_->updates[table];
    // The table's conditions are cleared only when a 65th new condition arrives; a condition
    // already kept never clears them.
    if (byWhere.size() >= 64 && !byWhere.contains(where))
        byWhere.clear();
    std::vector<Engine::KeptSql>& known = byWhere[where];
    auto it = std::find_if(known.begin(), known.end(), [&](const Engine::KeptSql& k) {
        return sameColumns(values, k.columns);
    });
    if (it == known.end()) {
        requireSqlName(table);
        const QStringList cols = values.keys();
        QStringList sets;
        for (const QString& c : cols) {
            requireSqlName(c);
            sets << c + QStringLiteral("=?");
        }
        if (known.size() >= 16)
            known.clear();
        known.push_back({cols, QStringLiteral("update %1 set %2 where %3")
                                   .arg(table, sets.join(QLatin1Char(',')), where)});
        it = known.end() - 1;
    }
    // The set values bind first in key order, then whereValues for the condition. Example: audit's
    // mark binds dj_dir, js_date, js_man, then the id.
    return exec(it->sql, values.values() + whereValues);
}

// Savers ask for a table's columns on every save: a kept "select *" that
// returns no row answers from the column table made when it was prepared;
// stepping it re-prepares it when the schema has changed since.
QStringList Database::columns(const QString& table) {
    // A table that is not a plain SQL name, or one the engine cannot prepare, gives an empty list
    // instead of an error.
    if (!isSqlName(table))
        return {};
    bool ok = false;
    EngineStatement* stmt =
        engine_->conn->prepared(QStringLiteral("select * from %1 limit 0").arg(table), ok);
    if (!ok || !stmt)
        return {};
    // A limit 0 select returns no row; the step's result is ignored and the statement reset before
    // its column table is read.
    stmt->step();
    stmt->reset();
    QStringList names = stmt->columns()->names();
    // The server's stand-in for SQLite's row number is no column of the record.
    if (kind_ == Kind::Postgres)
        names.removeAll(QStringLiteral("rowid"));
    return names;
}

bool Database::hasTable(const QString& table) {
    return exists(engine_->conn->tableExistsSql(), {table});
}

QStringList Database::tables() {
    QStringList names;
    for (const Row& r : select(engine_->conn->tableNamesSql()))
        names << r.text(0);
    return names;
}

void Database::begin() {
    // Inner levels are savepoints named by the depth before the increment, so the first nested one
    // is level_1; commit and rollback decrement first and name the same level.
    if (depth_ > 0) {
        exec(QStringLiteral("SAVEPOINT level_%1").arg(depth_));
        ++depth_;
        return;
    }
    const QStringList statements = engine_->conn->beginSql();
    // Only the first begin statement is counted; depth_ rises before the rest, so a failure there
    // can roll the whole begin back.
    exec(statements.first());
    ++depth_;
    try {
        // Part of the begin (the writer's lock): counted as the begin is,
        // once, so that a fault asked for the k-th statement hits the same
        // statement on every engine.
        for (qsizetype i = 1; i < statements.size(); ++i)
            run(statements[i], {}, nullptr, 0, Undo::Yes);
    } catch (const DbError&) {
        rollback();
        throw;
    }
}

void Database::beginSnapshot() {
    // Always an outermost transaction; ReadSnapshot calls it only at depth 0.
    exec(engine_->conn->snapshotSql());
    ++depth_;
}

void Database::commit() {
    if (depth_ == 0)
        return;
    // depth_ drops first so that it names the level being closed; if the commit or release fails,
    // it is restored and that level rolled back before rethrowing.
    --depth_;
    try {
        if (depth_ == 0)
            exec(QStringLiteral("COMMIT"));
        else
            exec(QStringLiteral("RELEASE level_%1").arg(depth_));
    } catch (const DbError&) {
        ++depth_;
        rollback();
        throw;
    }
}

// Does nothing with no open level. Undo statements bypass counting, and a failure is swallowed
// after depth_ has dropped, so the level counts as closed either way.
void Database::rollback() {
    if (depth_ == 0)
        return;
    --depth_;
    try {
        if (depth_ == 0) {
            run(QStringLiteral("ROLLBACK"), {}, nullptr, 0, Undo::Yes);
        } else {
            run(QStringLiteral("ROLLBACK TO level_%1").arg(depth_), {}, nullptr, 0, Undo::Yes);
            run(QStringLiteral("RELEASE level_%1").arg(depth_), {}, nullptr, 0, Undo::Yes);
        }
    } catch (const DbError&) {
        // Already logged; a failed rollback leaves nothing more to undo here.
    }
}

QueryCursor::QueryCursor(Database& db, void* stmt, QString sql, QVariantList values)
    : db_(&db), stmt_(stmt), sql_(std::move(sql)), values_(std::move(values)) {
    auto* s = static_cast<EngineStatement*>(stmt_);
    // A cursor without a statement gets an empty column table, so columns() never returns null.
    columns_ = s ? s->columns() : std::make_shared<const RowColumns>(QStringList());
    db.engine_->cursors.insert(this);
}

// Erases itself only while the database is alive; the Database destructor sets db_ to null
// otherwise.
QueryCursor::~QueryCursor() {
    release();
    if (db_)
        db_->engine_->cursors.erase(this);
}

void QueryCursor::release() {
    if (stmt_)
        delete static_cast<EngineStatement*>(stmt_);
    stmt_ = nullptr;
}

bool QueryCursor::fetch(int count, std::vector<Row>& out) {
    // Stops once the statement is released. Done releases it, so every later call returns false.
    // Example: 25 rows fetched 10 at a time give true, true, then false after 5 rows.
    for (int i = 0; stmt_ && i < count; ++i) {
        auto* stmt = static_cast<EngineStatement*>(stmt_);
        const EngineStatement::Step step = stmt->step();
        if (step == EngineStatement::Step::Row) {
            out.push_back(stmt->row(arena_));
            continue;
        }
        if (step == EngineStatement::Step::Failed) {
            // The message and kind are read before release deletes the statement.
            const QString why = db_->engine_->message();
            const DbError::Kind kind = db_->engine_->kind();
            release();
            db_->logFailure(why, sql_, values_);
            throw DbError(why, sql_, values_, kind);
        }
        release();
        break;
    }
    return stmt_ != nullptr;
}

// Inside an open transaction it takes nothing, and its destructor rolls nothing back.
ReadSnapshot::ReadSnapshot(Database& db) : db_(db) {
    if (db_.transactionDepth() > 0)
        return;
    db_.beginSnapshot();
    own_ = true;
}

ReadSnapshot::~ReadSnapshot() {
    if (own_)
        db_.rollback();
}

Transaction::~Transaction() {
    if (!done_)
        db_.rollback();
}

void Transaction::commit() {
    if (done_)
        return;
    // done_ is set before the commit, so a failed commit, already rolled back by Database::commit,
    // is not rolled back again by the destructor.
    done_ = true;
    db_.commit();
}
