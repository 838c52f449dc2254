#include "database.h"
#include "engine.h"
#include "stored_dates.h"
#include "stored_null.h"

#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <unordered_map>

namespace {

// Beyond this many kept statements the cache starts again: texts built
// around varying identifiers must not grow it without end.
constexpr size_t kMaxCachedStatements = 400;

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
    // Each cell is looked up once as a value, whose readers are cheaper than
    // the column readers that look the cell up again each time.
    struct Seen {
        sqlite3_value* value;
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
        s.value = sqlite3_column_value(stmt, i);
        s.type = sqlite3_value_type(s.value);
        s.data = nullptr;
        s.size = 0;
        if (s.type == SQLITE_TEXT)
            s.data = sqlite3_value_text(s.value);
        else if (s.type == SQLITE_BLOB)
            s.data = sqlite3_value_blob(s.value);
        else
            continue;
        s.size = sqlite3_value_bytes(s.value);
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
            c.integer = sqlite3_value_int64(s.value);
            break;
        case SQLITE_FLOAT:
            c.type = RowCell::Type::Real;
            c.real = sqlite3_value_double(s.value);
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
    if (storesNull(v))
        return sqlite3_bind_null(stmt, position);
    // The kinds most values have, read in place.
    switch (v.typeId()) {
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, position, *static_cast<const double*>(v.constData()));
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, position, *static_cast<const qlonglong*>(v.constData()));
    case QMetaType::Int:
        return sqlite3_bind_int64(stmt, position, *static_cast<const int*>(v.constData()));
    default:
        break;
    }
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

class SqliteStatement final : public EngineStatement {
public:
    SqliteStatement(sqlite3* conn, sqlite3_stmt* stmt)
        : conn_(conn), stmt_(stmt), columns_(columnsOf(stmt)) {}
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    int parameterCount() const override { return sqlite3_bind_parameter_count(stmt_); }

    bool bind(int position, const QVariant& value, bool inPlace) override {
        // Values are bound in order: the first one starts the statement's texts.
        if (inPlace && position == 1)
            textBlocks().startStatement();
        return bindOne(stmt_, position, value, inPlace ? Texts::InPlace : Texts::Copied) ==
               SQLITE_OK;
    }

    Step step() override {
        switch (sqlite3_step(stmt_)) {
        case SQLITE_ROW:
            return Step::Row;
        case SQLITE_DONE:
            return Step::Done;
        default:
            return Step::Failed;
        }
    }

    // Also lets go of the read lock a finished query may hold.
    void reset() override { sqlite3_reset(stmt_); }

    // A kept "select *" sees columns added since it was prepared: the engine
    // prepares it again when stepped, and the name table follows.
    const std::shared_ptr<const RowColumns>& columns() override {
        if (sqlite3_column_count(stmt_) != columns_->count())
            columns_ = columnsOf(stmt_);
        return columns_;
    }

    Row row(RowArena& arena) override { return rowOf(stmt_, columns_, arena); }

    int changes() override { return sqlite3_stmt_readonly(stmt_) ? 0 : sqlite3_changes(conn_); }

private:
    sqlite3* conn_;
    sqlite3_stmt* stmt_;
    std::shared_ptr<const RowColumns> columns_;
};

class SqliteConnection final : public EngineConnection {
public:
    explicit SqliteConnection(sqlite3* conn) : conn_(conn) {}
    ~SqliteConnection() override {
        clearStatements();
        sqlite3_close_v2(conn_);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    EngineStatement* prepared(const QString& sql, bool& ok) override {
        ok = true;
        if (const auto it = byText_.find(sql.constData()); it != byText_.end())
            return it->second;
        if (const auto it = statements_.find(sql); it != statements_.end())
            return it->second.get();
        if (statements_.size() >= kMaxCachedStatements)
            clearStatements();
        std::unique_ptr<EngineStatement> stmt = compile(sql, ok);
        if (!ok || !stmt)
            return nullptr;
        const auto [it, added] = statements_.emplace(sql, std::move(stmt));
        if (!it->first.isEmpty())
            byText_.emplace(it->first.constData(), it->second.get());
        return it->second.get();
    }

    // Null (and ok) when the text holds no statement: blank or only a comment.
    std::unique_ptr<EngineStatement> compile(const QString& sql, bool& ok) override {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        ok = sqlite3_prepare_v3(conn_, utf8.constData(), static_cast<int>(utf8.size()),
                                SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK;
        if (!stmt)
            return nullptr;
        return std::make_unique<SqliteStatement>(conn_, stmt);
    }

    QString message() const override { return QString::fromUtf8(sqlite3_errmsg(conn_)); }
    DbError::Kind kind() const override { return kindOf(sqlite3_extended_errcode(conn_)); }
    QStringList beginSql() const override { return {QStringLiteral("BEGIN IMMEDIATE")}; }
    // A deferred transaction reads one snapshot of the write-ahead log.
    QString snapshotSql() const override { return QStringLiteral("BEGIN"); }
    QString tableExistsSql() const override {
        return QStringLiteral("select 1 from sqlite_master where type in ('table','view')"
                              " and name=? collate nocase");
    }
    QString tableNamesSql() const override {
        return QStringLiteral("select name from sqlite_master where type='table'"
                              " and name not like 'sqlite_%' order by name");
    }

private:
    void clearStatements() {
        byText_.clear();
        statements_.clear();
    }

    sqlite3* conn_;
    std::unordered_map<QString, std::unique_ptr<EngineStatement>> statements_;
    // The same entries by the address of their text: most statements come
    // from literals or kept texts, whose address is found without hashing
    // a long text. A key holds its text, so no other text can take the
    // address while the entry lives.
    std::unordered_map<const QChar*, EngineStatement*> byText_;
};

} // namespace

std::unique_ptr<EngineConnection> openSqliteEngine(const QString& path) {
    sqlite3* conn = nullptr;
    // A connection is used by one thread at a time (workers that touch the
    // data open their own), so the engine's lock around every call on it is
    // pure cost: reading a row takes two calls per cell.
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &conn,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString why =
            conn ? QString::fromUtf8(sqlite3_errmsg(conn)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(conn);
        throw DbError(why);
    }
    sqlite3_busy_timeout(conn, 5000);
    return std::make_unique<SqliteConnection>(conn);
}
