#include "database.h"

#include "failure_log.h"
#include "stored_dates.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <set>
#include <sqlite3.h>
#include <unordered_map>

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

// The current row as packed cells: the types and sizes first, then one
// allocation from the result's arena for the whole row.
Row rowOf(sqlite3_stmt* stmt, const std::shared_ptr<const RowColumns>& columns, RowArena& arena) {
    struct Seen {
        int type;
        const void* data;
        int size;
    };
    thread_local std::vector<Seen> seen;
    const int n = columns->count();
    seen.resize(static_cast<size_t>(n));
    qsizetype bytes = 0;
    for (int i = 0; i < n; ++i) {
        Seen& s = seen[static_cast<size_t>(i)];
        s.type = sqlite3_column_type(stmt, i);
        s.data = nullptr;
        s.size = 0;
        if (s.type == SQLITE_TEXT)
            s.data = sqlite3_column_text(stmt, i);
        else if (s.type == SQLITE_BLOB)
            s.data = sqlite3_column_blob(stmt, i);
        else
            continue;
        s.size = sqlite3_column_bytes(stmt, i);
        bytes += s.size;
    }
    std::shared_ptr<const RowBlock> block;
    RowCell* cells = arena.allocate(n, bytes, block);
    auto* base = reinterpret_cast<char*>(cells);
    quint64 offset = static_cast<quint64>(n) * sizeof(RowCell);
    for (int i = 0; i < n; ++i) {
        const Seen& s = seen[static_cast<size_t>(i)];
        RowCell& c = cells[i];
        switch (s.type) {
        case SQLITE_INTEGER:
            c.type = RowCell::Type::Integer;
            c.integer = sqlite3_column_int64(stmt, i);
            break;
        case SQLITE_FLOAT:
            c.type = RowCell::Type::Real;
            c.real = sqlite3_column_double(stmt, i);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            c.type = s.type == SQLITE_TEXT ? RowCell::Type::Text : RowCell::Type::Blob;
            if (s.size > 0)
                std::memcpy(base + offset, s.data, static_cast<size_t>(s.size));
            c.offset = offset;
            c.size = static_cast<quint32>(s.size);
            offset += static_cast<quint64>(s.size);
            break;
        default:
            break;
        }
    }
    return Row(columns, std::move(block), cells, n);
}

// Texts are bound as UTF-8, the file's encoding. Where a statement runs at
// once (every statement but a cursor's), its texts are written into blocks
// that stay put until the next statement binds, and the engine reads them in
// place instead of copying each one. A cursor is stepped later, between other
// statements, so the engine keeps copies of its texts.
class TextBlocks {
public:
    void startStatement() {
        current_ = 0;
        used_ = 0;
    }
    // Room for `bytes` bytes; give back what was not used with `giveBack`.
    char* room(qsizetype bytes) {
        for (; current_ < blocks_.size(); ++current_, used_ = 0) {
            Block& b = blocks_[current_];
            if (b.capacity - used_ >= bytes) {
                char* p = b.data.get() + used_;
                used_ += bytes;
                return p;
            }
        }
        const qsizetype capacity = std::max(kBlockSize, bytes);
        blocks_.push_back({std::make_unique<char[]>(static_cast<size_t>(capacity)), capacity});
        current_ = blocks_.size() - 1;
        used_ = bytes;
        return blocks_.back().data.get();
    }
    void giveBack(qsizetype bytes) { used_ -= bytes; }

private:
    static constexpr qsizetype kBlockSize = 64 * 1024;
    struct Block {
        std::unique_ptr<char[]> data;
        qsizetype capacity;
    };
    std::vector<Block> blocks_;
    size_t current_ = 0;
    qsizetype used_ = 0;
};

enum class Texts { InPlace, Copied };

TextBlocks& textBlocks() {
    thread_local TextBlocks blocks;
    return blocks;
}

int bindText(sqlite3_stmt* stmt, int position, QStringView text, Texts texts) {
    thread_local QStringEncoder encoder(QStringEncoder::Utf8);
    const qsizetype needed = encoder.requiredSpace(text.size());
    if (texts == Texts::InPlace) {
        TextBlocks& blocks = textBlocks();
        char* start = blocks.room(needed);
        const char* end = encoder.appendToBuffer(start, text);
        blocks.giveBack(needed - (end - start));
        return sqlite3_bind_text64(stmt, position, start, static_cast<sqlite3_uint64>(end - start),
                                   SQLITE_STATIC, SQLITE_UTF8);
    }
    thread_local QByteArray utf8;
    if (utf8.size() < needed)
        utf8.resize(std::max<qsizetype>(needed, 256));
    const char* end = encoder.appendToBuffer(utf8.data(), text);
    return sqlite3_bind_text64(stmt, position, utf8.constData(),
                               static_cast<sqlite3_uint64>(end - utf8.constData()),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A date as its stored "yyyy-MM-dd" text, written straight as UTF-8.
int bindDate(sqlite3_stmt* stmt, int position, QDate date, Texts texts) {
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < 1000 || year > 9999)
        return bindText(stmt, position, storedDates::text(date), texts);
    char copy[10];
    char* text = texts == Texts::InPlace ? textBlocks().room(10) : copy;
    const auto put = [&](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[at + i] = static_cast<char>('0' + value % 10);
    };
    put(0, year, 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    return sqlite3_bind_text(stmt, position, text, 10,
                             texts == Texts::InPlace ? SQLITE_STATIC : SQLITE_TRANSIENT);
}

int bindOne(sqlite3_stmt* stmt, int position, const QVariant& v, Texts texts) {
    static const QMetaType money = QMetaType::fromType<Money>();
    if (v.isNull())
        return sqlite3_bind_null(stmt, position);
    switch (v.typeId()) {
    case QMetaType::QString:
        return bindText(stmt, position, *static_cast<const QString*>(v.constData()), texts);
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, position, v.toDouble());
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
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, position, v.toBool() ? 1 : 0);
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob64(stmt, position, bytes.constData(),
                                   static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
    }
    default:
        break;
    }
    if (v.metaType() == money)
        return sqlite3_bind_double(stmt, position, v.value<Money>().yuan());
    if (v.typeId() == QMetaType::QDate)
        return bindDate(stmt, position, *static_cast<const QDate*>(v.constData()), texts);
    // Dates, times and anything else: the stored text.
    return bindText(stmt, position, Database::toStored(v).toString(), texts);
}

// Resets a statement however its run ends, so the cached statement is ready
// (and holds no read lock) for its next use. Bound texts are the engine's own
// copies, so nothing bound can outlive what it points to.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() { sqlite3_reset(stmt); }
};

} // namespace

struct Database::Engine {
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        std::shared_ptr<const RowColumns> columns;
    };

    sqlite3* conn = nullptr;
    std::unordered_map<QString, Prepared> statements;
    // The same entries by the address of their text: most statements come
    // from literals or kept texts, whose address is found without hashing
    // a long text. A key holds its text, so no other text can take the
    // address while the entry lives.
    std::unordered_map<const QChar*, Prepared*> byText;
    // A statement text made from a column list, kept with its columns.
    struct KeptSql {
        QStringList columns;
        QString sql;
    };
    QHash<QString, std::vector<KeptSql>> inserts;                 // by table
    QHash<QString, QHash<QString, std::vector<KeptSql>>> updates; // by table, condition
    std::set<QueryCursor*> cursors;

    ~Engine() {
        clearStatements();
        if (conn)
            sqlite3_close_v2(conn);
    }

    void clearStatements() {
        for (const auto& [sql, p] : statements)
            sqlite3_finalize(p.stmt);
        statements.clear();
        byText.clear();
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

    Prepared* prepared(const QString& sql, bool& ok) {
        ok = true;
        if (const auto it = byText.find(sql.constData()); it != byText.end())
            return it->second;
        if (const auto it = statements.find(sql); it != statements.end())
            return &it->second;
        if (statements.size() >= kMaxCachedStatements)
            clearStatements();
        sqlite3_stmt* stmt = compile(sql, SQLITE_PREPARE_PERSISTENT, ok);
        if (!ok || !stmt)
            return nullptr;
        const auto [it, added] = statements.emplace(sql, Prepared{stmt, columnsOf(stmt)});
        if (!it->first.isEmpty())
            byText.emplace(it->first.constData(), &it->second);
        return &it->second;
    }

    // The column table again when the schema changed under a "select *".
    static void refreshColumns(Prepared* p) {
        if (sqlite3_column_count(p->stmt) != p->columns->count())
            p->columns = columnsOf(p->stmt);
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
    Engine::Prepared* p = engine_->prepared(sql, ok);
    if (!ok)
        fail(sql, values);
    if (!p)
        return 0;
    sqlite3_stmt* stmt = p->stmt;
    ResetOnExit reset{stmt};
    if (sqlite3_bind_parameter_count(stmt) != values.size()) {
        const QString why = QStringLiteral("Parameter count mismatch");
        logFailure(why, sql, values);
        throw DbError(why, sql, values);
    }
    textBlocks().startStatement();
    for (int i = 0; i < values.size(); ++i)
        if (bindOne(stmt, i + 1, values[i], Texts::InPlace) != SQLITE_OK)
            fail(sql, values);
    bool columnsChecked = false;
    RowArena arena;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(sql, values);
        if (!rows)
            continue;
        if (!columnsChecked) {
            Engine::refreshColumns(p);
            columnsChecked = true;
        }
        rows->push_back(rowOf(stmt, p->columns, arena));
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
    // One name for every such savepoint: the statement inside cannot start
    // another, and a name per call would make a new statement text each time.
    exec(QStringLiteral("SAVEPOINT try_exec"));
    const auto undo = [&] {
        run(QStringLiteral("ROLLBACK TO try_exec"), {}, nullptr, 0, Undo::Yes);
        run(QStringLiteral("RELEASE try_exec"), {}, nullptr, 0, Undo::Yes);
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
        exec(QStringLiteral("RELEASE try_exec"));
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
        if (bindOne(stmt, i + 1, values[i], Texts::Copied) != SQLITE_OK)
            fail(sql, values);
    return cursor;
}

// Whether the map's keys are exactly these columns, in order.
static bool sameColumns(const QVariantMap& values, const QStringList& columns) {
    if (values.size() != columns.size())
        return false;
    auto column = columns.cbegin();
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++column) {
        // Callers build their maps from the same few key texts, which share
        // their data with the kept list: most keys match without a compare.
        const QString& key = it.key();
        if (key.constData() == column->constData() && key.size() == column->size())
            continue;
        if (key != *column)
            return false;
    }
    return true;
}

void Database::insert(const QString& table, const QVariantMap& values) {
    std::vector<Engine::KeptSql>& known = engine_->inserts[table];
    auto it = std::find_if(known.begin(), known.end(), [&](const Engine::KeptSql& k) {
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
    // Bound straight from the map: a bill has over a hundred columns, and a
    // list of their values per insert cost as much as the insert itself.
    const QString& sql = it->sql;
    const auto failWith = [&] { fail(sql, values.values()); };
    if (faultCountdown_ > 0 || observer_)
        countStatement(sql, values.values(), Undo::No);
    else if (toleratedDepth_ == 0)
        ++statementsRun_;
    bool ok = false;
    Engine::Prepared* p = engine_->prepared(sql, ok);
    if (!ok || !p)
        failWith();
    ResetOnExit reset{p->stmt};
    int position = 0;
    textBlocks().startStatement();
    for (auto v = values.cbegin(); v != values.cend(); ++v)
        if (bindOne(p->stmt, ++position, v.value(), Texts::InPlace) != SQLITE_OK)
            failWith();
    if (sqlite3_step(p->stmt) != SQLITE_DONE)
        failWith();
}

int Database::update(const QString& table, const QVariantMap& values, const QString& where,
                     const QVariantList& whereValues) {
    if (values.isEmpty()) {
        requireIdentifier(table);
        return 0;
    }
    // Found by the table, the condition and then the columns, without making
    // a text of them per update.
    auto& byWhere = engine_->updates[table];
    if (byWhere.size() >= 64 && !byWhere.contains(where))
        byWhere.clear();
    std::vector<Engine::KeptSql>& known = byWhere[where];
    auto it = std::find_if(known.begin(), known.end(), [&](const Engine::KeptSql& k) {
        return sameColumns(values, k.columns);
    });
    if (it == known.end()) {
        requireIdentifier(table);
        const QStringList cols = values.keys();
        QStringList sets;
        for (const QString& c : cols) {
            requireIdentifier(c);
            sets << c + QStringLiteral("=?");
        }
        if (known.size() >= 16)
            known.clear();
        known.push_back({cols, QStringLiteral("update %1 set %2 where %3")
                                   .arg(table, sets.join(QLatin1Char(',')), where)});
        it = known.end() - 1;
    }
    return exec(it->sql, values.values() + whereValues);
}

// Savers ask for a table's columns on every save: a kept "select *" that
// returns no row answers from the column table made when it was prepared;
// stepping it re-prepares it when the schema has changed since.
QStringList Database::columns(const QString& table) {
    if (!isIdentifier(table))
        return {};
    bool ok = false;
    Engine::Prepared* p =
        engine_->prepared(QStringLiteral("select * from %1 limit 0").arg(table), ok);
    if (!ok || !p)
        return {};
    sqlite3_step(p->stmt);
    sqlite3_reset(p->stmt);
    Engine::refreshColumns(p);
    return p->columns->names();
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
            out.push_back(rowOf(stmt, columns_, arena_));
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
