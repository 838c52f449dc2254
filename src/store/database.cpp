#include "database.h"

#include "failure_log.h"
#include "stored_dates.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <sqlite3.h>

namespace {

// Beyond this many kept statements the cache starts again: texts built
// around varying identifiers must not grow it without end.
constexpr int kMaxCachedStatements = 400;

void requireIdentifier(const QString& name) {
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(name).hasMatch())
        throw DbError(QStringLiteral("非法的列名或表名: %1").arg(name));
}

bool isIdentifier(const QString& name) {
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return ident.match(name).hasMatch();
}

DbError::Kind kindOf(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError::Kind::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DbError::Kind::Corrupt;
    case SQLITE_CONSTRAINT:
        return DbError::Kind::Constraint;
    default:
        return DbError::Kind::Other;
    }
}

std::shared_ptr<const RowColumns> columnsOf(sqlite3_stmt* stmt) {
    QStringList names;
    const int n = sqlite3_column_count(stmt);
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names << QString::fromUtf8(sqlite3_column_name(stmt, i));
    return std::make_shared<const RowColumns>(std::move(names));
}

QVariant columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, i)));
    }
    default:
        return {};
    }
}

Row rowOf(sqlite3_stmt* stmt, const std::shared_ptr<const RowColumns>& columns) {
    const int n = columns->count();
    QVariantList values;
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values << columnValue(stmt, i);
    return Row(columns, std::move(values));
}

// Texts are bound as UTF-8, the file's encoding. With `keep` their buffers stay
// there until the statement has run, so the engine need not copy them.
int bindOne(sqlite3_stmt* stmt, int position, const QVariant& given,
            std::vector<QByteArray>* keep) {
    const auto kept = [keep](QByteArray bytes) -> std::pair<const QByteArray*, void (*)(void*)> {
        static thread_local QByteArray last;
        if (keep)
            return {&keep->emplace_back(std::move(bytes)), SQLITE_STATIC};
        last = std::move(bytes);
        return {&last, SQLITE_TRANSIENT};
    };
    const QVariant v = Database::toStored(given);
    if (v.isNull())
        return sqlite3_bind_null(stmt, position);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(stmt, position, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, position, v.toDouble());
    case QMetaType::QByteArray: {
        const auto [data, lifetime] = kept(v.toByteArray());
        return sqlite3_bind_blob64(stmt, position, data->constData(),
                                   static_cast<sqlite3_uint64>(data->size()), lifetime);
    }
    default: {
        const auto [text, lifetime] = kept(v.toString().toUtf8());
        return sqlite3_bind_text64(stmt, position, text->constData(),
                                   static_cast<sqlite3_uint64>(text->size()), lifetime,
                                   SQLITE_UTF8);
    }
    }
}

// Resets a statement however its run ends, so the cached statement is ready
// (and holds no read lock) for its next use.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

} // namespace

struct Database::Engine {
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        std::shared_ptr<const RowColumns> columns;
    };

    sqlite3* conn = nullptr;
    QHash<QString, Prepared> statements;
    struct InsertSql {
        QStringList columns;
        QString sql;
    };
    QHash<QString, std::vector<InsertSql>> inserts; // by table
    QHash<QString, QString> updateSql;
    std::set<QueryCursor*> cursors;

    ~Engine() {
        clearStatements();
        if (conn)
            sqlite3_close_v2(conn);
    }

    void clearStatements() {
        for (const Prepared& p : std::as_const(statements))
            sqlite3_finalize(p.stmt);
        statements.clear();
    }

    QString message() const { return QString::fromUtf8(sqlite3_errmsg(conn)); }
    DbError::Kind kind() const { return kindOf(sqlite3_extended_errcode(conn)); }

    // Null when the text holds no statement (blank or only a comment).
    sqlite3_stmt* compile(const QString& sql, unsigned flags, bool& ok) const {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        ok = sqlite3_prepare_v3(conn, utf8.constData(), static_cast<int>(utf8.size()), flags, &stmt,
                                nullptr) == SQLITE_OK;
        return stmt;
    }

    const Prepared* prepared(const QString& sql, bool& ok) {
        if (const auto it = statements.constFind(sql); it != statements.cend()) {
            ok = true;
            return &*it;
        }
        if (statements.size() >= kMaxCachedStatements)
            clearStatements();
        sqlite3_stmt* stmt = compile(sql, SQLITE_PREPARE_PERSISTENT, ok);
        if (!ok || !stmt)
            return nullptr;
        return &*statements.insert(sql, {stmt, columnsOf(stmt)});
    }

    // The column table again when the schema changed under a "select *".
    void refreshColumns(const QString& sql, const Prepared*& p) {
        if (sqlite3_column_count(p->stmt) == p->columns->count())
            return;
        auto it = statements.find(sql);
        it->columns = columnsOf(it->stmt);
        p = &*it;
    }
};

QVariant Database::toStored(const QVariant& v) {
    if (v.isNull())
        return v;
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
    for (QueryCursor* c : std::set<QueryCursor*>(engine_->cursors)) {
        c->release();
        c->db_ = nullptr;
    }
}

std::unique_ptr<Database> Database::openSqlite(const QString& path, const Options& options) {
    const QFileInfo info(path);
    if (!options.create && !info.exists())
        throw DbError(QStringLiteral("数据库文件不存在: %1").arg(path));
    if (info.exists() && info.isDir())
        throw DbError(QStringLiteral("不是数据库文件: %1").arg(path));
    std::unique_ptr<Database> db(new Database(path, options.logDir));
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db->engine_->conn,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString why =
            db->engine_->conn ? db->engine_->message() : QString::fromUtf8(sqlite3_errstr(rc));
        db->logFailure(why, path, {});
        throw DbError(QStringLiteral("连接不上数据库! %1").arg(why));
    }
    sqlite3_busy_timeout(db->engine_->conn, 5000);
    db->configure(options.quickCheck);
    return db;
}

void Database::configure(bool quickCheck) {
    try {
        if (quickCheck) {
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

void Database::fail(const QString& sql, const QVariantList& values) {
    const QString why = engine_->message();
    const DbError::Kind kind = engine_->kind();
    logFailure(why, sql, values);
    throw DbError(why, sql, values, kind);
}

void Database::countStatement(const QString& sql, const QVariantList& values, Undo undo) {
    if (observer_)
        observer_(sql);
    if (undo == Undo::Yes || toleratedDepth_ > 0)
        return;
    ++statementsRun_;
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
    const Engine::Prepared* p = engine_->prepared(sql, ok);
    if (!ok)
        fail(sql, values);
    if (!p)
        return 0;
    sqlite3_stmt* stmt = p->stmt;
    std::vector<QByteArray> keep; // outlives the reset below
    keep.reserve(static_cast<size_t>(values.size()));
    ResetOnExit reset{stmt};
    if (sqlite3_bind_parameter_count(stmt) != values.size()) {
        const QString why = QStringLiteral("Parameter count mismatch");
        logFailure(why, sql, values);
        throw DbError(why, sql, values);
    }
    for (int i = 0; i < values.size(); ++i)
        if (bindOne(stmt, i + 1, values[i], &keep) != SQLITE_OK)
            fail(sql, values);
    bool columnsChecked = false;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(sql, values);
        if (!rows)
            continue;
        if (!columnsChecked) {
            engine_->refreshColumns(sql, p);
            columnsChecked = true;
        }
        rows->push_back(rowOf(stmt, p->columns));
        if (maxRows > 0 && static_cast<int>(rows->size()) >= maxRows)
            break;
    }
    return sqlite3_stmt_readonly(stmt) ? 0 : sqlite3_changes(engine_->conn);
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
    return row ? row->valueAt(0) : QVariant();
}

bool Database::exists(const QString& sql, const QVariantList& values) {
    return selectOne(sql, values).has_value();
}

bool Database::tryExec(const QString& sql, const QVariantList& values) {
    const QString sp = QStringLiteral("try_%1").arg(++savepointSeq_);
    exec(QStringLiteral("SAVEPOINT ") + sp);
    const auto undo = [&] {
        run(QStringLiteral("ROLLBACK TO ") + sp, {}, nullptr, 0, Undo::Yes);
        run(QStringLiteral("RELEASE ") + sp, {}, nullptr, 0, Undo::Yes);
    };
    ++toleratedDepth_;
    try {
        exec(sql, values);
    } catch (const DbError&) {
        --toleratedDepth_;
        undo();
        return false;
    }
    --toleratedDepth_;
    try {
        exec(QStringLiteral("RELEASE ") + sp);
    } catch (const DbError&) {
        undo();
        throw;
    }
    return true;
}

std::unique_ptr<QueryCursor> Database::openCursor(const QString& sql, const QVariantList& values) {
    countStatement(sql, values, Undo::No);
    bool ok = false;
    sqlite3_stmt* stmt = engine_->compile(sql, SQLITE_PREPARE_PERSISTENT, ok);
    if (!ok)
        fail(sql, values);
    std::unique_ptr<QueryCursor> cursor(new QueryCursor(*this, stmt, sql, values));
    if (stmt && sqlite3_bind_parameter_count(stmt) != values.size()) {
        const QString why = QStringLiteral("Parameter count mismatch");
        logFailure(why, sql, values);
        throw DbError(why, sql, values);
    }
    for (int i = 0; stmt && i < values.size(); ++i)
        if (bindOne(stmt, i + 1, values[i], nullptr) != SQLITE_OK)
            fail(sql, values);
    return cursor;
}

// Whether the map's keys are exactly these columns, in order.
static bool sameColumns(const QVariantMap& values, const QStringList& columns) {
    if (values.size() != columns.size())
        return false;
    auto column = columns.cbegin();
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++column)
        if (it.key() != *column)
            return false;
    return true;
}

void Database::insert(const QString& table, const QVariantMap& values) {
    std::vector<Engine::InsertSql>& known = engine_->inserts[table];
    auto it = std::find_if(known.begin(), known.end(), [&](const Engine::InsertSql& k) {
        return sameColumns(values, k.columns);
    });
    if (it == known.end()) {
        requireIdentifier(table);
        const QStringList cols = values.keys();
        QStringList marks;
        for (const QString& c : cols) {
            requireIdentifier(c);
            marks << QStringLiteral("?");
        }
        if (known.size() >= 16)
            known.clear();
        known.push_back(
            {cols, QStringLiteral("insert into %1(%2) values(%3)")
                       .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))});
        it = known.end() - 1;
    }
    exec(it->sql, values.values());
}

int Database::update(const QString& table, const QVariantMap& values, const QString& where,
                     const QVariantList& whereValues) {
    if (values.isEmpty()) {
        requireIdentifier(table);
        return 0;
    }
    const QStringList cols = values.keys();
    const QString key = QStringLiteral("update ") + table + QLatin1Char('\n') +
                        cols.join(QLatin1Char(',')) + QLatin1Char('\n') + where;
    auto it = engine_->updateSql.constFind(key);
    if (it == engine_->updateSql.cend()) {
        requireIdentifier(table);
        QStringList sets;
        for (const QString& c : cols) {
            requireIdentifier(c);
            sets << c + QStringLiteral("=?");
        }
        it = engine_->updateSql.insert(key, QStringLiteral("update %1 set %2 where %3")
                                                .arg(table, sets.join(QLatin1Char(',')), where));
    }
    return exec(*it, values.values() + whereValues);
}

// Savers ask for a table's columns on every save: a kept "select *" that
// returns no row answers without building a row per column, and stepping it
// re-prepares it when the schema has changed since.
QStringList Database::columns(const QString& table) {
    QStringList names;
    if (!isIdentifier(table))
        return names;
    bool ok = false;
    const Engine::Prepared* p =
        engine_->prepared(QStringLiteral("select * from %1 limit 0").arg(table), ok);
    if (!ok || !p)
        return names;
    sqlite3_step(p->stmt);
    sqlite3_reset(p->stmt);
    const int count = sqlite3_column_count(p->stmt);
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(sqlite3_column_name(p->stmt, i));
    return names;
}

bool Database::hasTable(const QString& table) {
    return exists(QStringLiteral("select 1 from sqlite_master where type in ('table','view')"
                                 " and name=? collate nocase"),
                  {table});
}

QStringList Database::tables() {
    QStringList names;
    for (const Row& r : select(QStringLiteral("select name from sqlite_master where type='table'"
                                              " and name not like 'sqlite_%' order by name")))
        names << r.text(0);
    return names;
}

void Database::begin() {
    if (depth_ == 0)
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        exec(QStringLiteral("SAVEPOINT level_%1").arg(depth_));
    ++depth_;
}

void Database::commit() {
    if (depth_ == 0)
        return;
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
    auto* s = static_cast<sqlite3_stmt*>(stmt_);
    columns_ = s ? columnsOf(s) : std::make_shared<const RowColumns>(QStringList());
    db.engine_->cursors.insert(this);
}

QueryCursor::~QueryCursor() {
    release();
    if (db_)
        db_->engine_->cursors.erase(this);
}

void QueryCursor::release() {
    if (stmt_)
        sqlite3_finalize(static_cast<sqlite3_stmt*>(stmt_));
    stmt_ = nullptr;
}

bool QueryCursor::fetch(int count, std::vector<Row>& out) {
    auto* stmt = static_cast<sqlite3_stmt*>(stmt_);
    for (int i = 0; stmt && i < count; ++i) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            out.push_back(rowOf(stmt, columns_));
            continue;
        }
        if (rc != SQLITE_DONE) {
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

Transaction::~Transaction() {
    if (!done_)
        db_.rollback();
}

void Transaction::commit() {
    if (done_)
        return;
    done_ = true;
    db_.commit();
}
