/*
 * Runs statements on a PostgreSQL server through libpq behind the store's engine interface.
 * PgConnection prepares each text on the server under a generated name and keeps it by its text.
 * PgStatement binds values as text or binary, runs once on its first step, and then hands out the
 * result's rows as packed cells. A connection and its statements share one LastError, which holds
 * the last message and a schema-changed flag. When that flag is set, the connection drops every
 * kept statement before its next lookup. serverStatement rewrites the program's SQL for the
 * server, and openEngine connects after refusing a password in the connection text.
 */
#include "engine_pg.h"
#include "database.h"
#include "engine.h"
#include "stored_null.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QtEndian>
#include <array>
#include <bit>
#include <cstring>
#include <libpq-fe.h>
#include <unordered_map>
#include <vector>

namespace {

// Past this many kept statements, the whole cache is dropped and refilled.
constexpr size_t kMaxCachedStatements = 400;

// Type numbers of the server's built-in types that results carry.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700,
};

DbError::Kind kindOfState(const char* state) {
    const QByteArray s(state ? state : "");
    // Serialization failures, deadlocks and lock time-outs: try again later.
    if (s == "40001" || s == "40P01" || s == "55P03")
        return DbError::Kind::Busy;
    // Any state of class 23 counts as a constraint failure.
    if (s.startsWith("23"))
        return DbError::Kind::Constraint;
    if (s == "XX001" || s == "XX002")
        return DbError::Kind::Corrupt;
    return DbError::Kind::Other;
}

// What a connection and its statements share: what the last failing call
// said, and whether a statement changed the schema (the server will not run
// a kept "select *" whose columns have changed, so the kept ones go).
struct LastError {
    QString message;
    DbError::Kind kind = DbError::Kind::Other;
    bool schemaChanged = false;

    void fromResult(const PGresult* r, PGconn* conn) {
        // A null result means the call itself failed, so only the connection's message is
        // available, and the kind falls back to Other.
        const char* text = r ? PQresultErrorMessage(r) : PQerrorMessage(conn);
        message = QString::fromUtf8(text).trimmed();
        if (message.isEmpty())
            message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        kind = kindOfState(r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr);
    }
};

struct ClearResult {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

// A value as the server's text input form; dates and times as stored on every engine.
QByteArray textOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same double: a number kept
        // in a text column reads as it was typed.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return Database::toStored(v).toString().toUtf8();
    }
}

// Holds one named server-side prepared statement, its bound values and the result of its current
// run. The result is read in text form.
class PgStatement final : public EngineStatement {
public:
    // The numbering column of a table without a key is SQLite's hidden rowid:
    // a "select *" shows it only where the statement names it.
    PgStatement(PGconn* conn, LastError& error, QByteArray name, const PGresult* described,
                bool changesSchema, bool showsRowid)
        : conn_(conn), error_(error), name_(std::move(name)), changesSchema_(changesSchema) {
        // The server infers the parameter types when preparing; they decide below whether a value
        // can go in binary form or becomes null.
        const int params = PQnparams(described);
        values_.resize(static_cast<size_t>(params));
        // Every parameter starts as null, so a position never bound is sent as null.
        isNull_.assign(static_cast<size_t>(params), true);
        binary_.resize(static_cast<size_t>(params));
        formats_.assign(static_cast<size_t>(params), 0);
        for (int i = 0; i < params; ++i)
            parameterTypes_.push_back(PQparamtype(described, i));
        QStringList names;
        for (int i = 0; i < PQnfields(described); ++i) {
            const QString field = QString::fromUtf8(PQfname(described, i));
            if (!showsRowid && field == QLatin1String("rowid"))
                continue;
            names << field;
            // fields_ maps each shown column to its field in the result, skipping a hidden rowid.
            fields_.push_back(i);
            types_.push_back(PQftype(described, i));
        }
        columns_ = std::make_shared<const RowColumns>(std::move(names));
    }
    // A statement the server cannot let go (its transaction already failed)
    // goes with the session; its name is never used again.
    ~PgStatement() override {
        // The result of DEALLOCATE is cleared at once and not checked.
        if (PQstatus(conn_) == CONNECTION_OK)
            Result(PQexec(conn_, ("DEALLOCATE " + name_).constData()));
    }
    PgStatement(const PgStatement&) = delete;
    PgStatement& operator=(const PgStatement&) = delete;

    int parameterCount() const override { return static_cast<int>(values_.size()); }

    // The in-place hint is ignored: values_ and binary_ own their bytes until the next bind.
    bool bind(int position, const QVariant& value, bool) override {
        const auto at = static_cast<size_t>(position - 1);
        if (at >= values_.size())
            return false;
        // An empty box of a form gives an empty text; SQLite keeps it in a
        // number column, the server takes no text there: it becomes null,
        // which reads back the same (0 as a number, "" as a text).
        isNull_[at] = storesNull(value) ||
                      (isNumberType(parameterTypes_[at]) && value.typeId() == QMetaType::QString &&
                       value.toString().isEmpty());
        if (!isNull_[at])
            formats_[at] = bindBinary(at, value) ? 1 : 0;
        if (!isNull_[at] && formats_[at] == 0)
            values_[at] = textOf(value);
        return true;
    }

    // The first step after a reset runs the statement, and later steps walk its rows. With two
    // rows the steps give Row, Row, Done, and a command gives Done at once. A failed run leaves no
    // result, so the next step runs it again.
    Step step() override {
        if (!result_ && !execute())
            return Step::Failed;
        if (row_ + 1 < PQntuples(result_.get())) {
            ++row_;
            return Step::Row;
        }
        return Step::Done;
    }

    // The bound values stay, so the next run may rebind only some positions.
    void reset() override {
        result_.reset();
        row_ = -1;
    }

    const std::shared_ptr<const RowColumns>& columns() override { return columns_; }

    Row row(RowArena& arena) override;

    // A query, including one that returns rows from a write, has no command status and counts 0.
    int changes() override {
        if (!result_ || PQresultStatus(result_.get()) != PGRES_COMMAND_OK)
            return 0;
        return QByteArray(PQcmdTuples(result_.get())).toInt();
    }

private:
    bool execute() {
        // Text values end in a zero byte, so only binary values need their lengths.
        std::vector<const char*> params(values_.size());
        std::vector<int> lengths(values_.size(), 0);
        for (size_t i = 0; i < values_.size(); ++i) {
            if (isNull_[i])
                params[i] = nullptr;
            else if (formats_[i] == 1)
                params[i] = binary_[i].data(), lengths[i] = static_cast<int>(binary_[i].size());
            else
                params[i] = values_[i].constData();
        }
        // Result format 0 asks for text results, which row() parses.
        result_.reset(PQexecPrepared(conn_, name_.constData(), static_cast<int>(params.size()),
                                     params.data(), lengths.data(), formats_.data(), 0));
        const ExecStatusType status = result_ ? PQresultStatus(result_.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ||
            status == PGRES_EMPTY_QUERY) {
            // The flag is raised only when a schema-changing statement succeeded, and it stays set
            // until the connection drops its cache.
            error_.schemaChanged = error_.schemaChanged || changesSchema_;
            return true;
        }
        error_.fromResult(result_.get(), conn_);
        result_.reset();
        return false;
    }

    PGconn* conn_;
    LastError& error_;
    QByteArray name_;
    bool changesSchema_;
    // Numbers for number parameters go in the server's binary form: eight
    // bytes copied instead of a text made here and read there.
    bool bindBinary(size_t at, const QVariant& value) {
        const Oid type = parameterTypes_[at];
        std::array<char, 8>& out = binary_[at];
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            if (type != kFloat8)
                return false;
            putBigEndian(out, std::bit_cast<quint64>(value.toDouble()));
            return true;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            // Bool and the integer kinds go as a 64-bit integer or as a double; a bool becomes 1
            // or 0.
            if (type == kInt8)
                putBigEndian(out, static_cast<quint64>(value.toLongLong()));
            else if (type == kFloat8)
                putBigEndian(out, std::bit_cast<quint64>(value.toDouble()));
            else
                return false;
            return true;
        default:
            return false;
        }
    }
    static bool isNumberType(Oid type) {
        return type == kInt2 || type == kInt4 || type == kInt8 || type == kFloat4 ||
               type == kFloat8 || type == kNumeric;
    }
    // The server's binary form is in network byte order.
    static void putBigEndian(std::array<char, 8>& out, quint64 bits) {
        qToBigEndian(bits, out.data());
    }

    std::vector<QByteArray> values_;
    std::vector<bool> isNull_;
    std::vector<std::array<char, 8>> binary_;
    std::vector<int> formats_; // 1: binary_, 0: values_ (text)
    std::vector<Oid> parameterTypes_;
    std::vector<int> fields_; // the result's field of each column
    std::vector<Oid> types_;
    std::shared_ptr<const RowColumns> columns_;
    Result result_;
    int row_ = -1;
};

// Works in two passes. The first pass sums the bytes that text and bytea cells need, so that one
// arena allocation holds the cells and their bytes. The second pass fills the cells. A bytea value
// comes escaped in text form, so it is decoded in the first pass and its decoded length is what
// counts. Number and bool cells keep their value in the cell itself.
Row PgStatement::row(RowArena& arena) {
    const PGresult* r = result_.get();
    const int n = columns_->count();
    qsizetype bytes = 0;
    // Kept per thread, so the decoded blobs live between the passes and their buffers are reused
    // from row to row.
    thread_local std::vector<QByteArray> blobs;
    blobs.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int f = fields_[static_cast<size_t>(i)];
        if (PQgetisnull(r, row_, f))
            continue;
        const Oid type = types_[static_cast<size_t>(i)];
        if (type == kBytea) {
            size_t length = 0;
            unsigned char* raw = PQunescapeBytea(
                reinterpret_cast<const unsigned char*>(PQgetvalue(r, row_, f)), &length);
            blobs[static_cast<size_t>(i)] =
                QByteArray(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(length));
            PQfreemem(raw);
            bytes += static_cast<qsizetype>(length);
        } else if (type != kBool && type != kInt2 && type != kInt4 && type != kInt8 &&
                   type != kOid && type != kFloat4 && type != kFloat8 && type != kNumeric) {
            bytes += PQgetlength(r, row_, f);
        }
    }
    std::shared_ptr<const RowBlock> block;
    RowCell* cells = arena.allocate(n, bytes, block);
    auto* base = reinterpret_cast<char*>(cells);
    // Bytes begin after the n cells in the same block.
    quint64 offset = static_cast<quint64>(n) * sizeof(RowCell);
    const auto putBytes = [&](RowCell& c, RowCell::Type type, const char* data, qsizetype size) {
        c.type = type;
        if (size > 0)
            std::memcpy(base + offset, data, static_cast<size_t>(size));
        c.offset = offset;
        c.size = static_cast<quint32>(size);
        offset += static_cast<quint64>(size);
    };
    for (int i = 0; i < n; ++i) {
        RowCell& c = cells[i];
        const int f = fields_[static_cast<size_t>(i)];
        if (PQgetisnull(r, row_, f))
            continue;
        const char* text = PQgetvalue(r, row_, f);
        switch (types_[static_cast<size_t>(i)]) {
        case kBool:
            c.type = RowCell::Type::Integer;
            // Text results give a bool as "t" or "f".
            c.integer = text[0] == 't' ? 1 : 0;
            break;
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            c.type = RowCell::Type::Integer;
            c.integer = std::strtoll(text, nullptr, 10);
            break;
        case kFloat4:
        case kFloat8:
        // numeric is read as a double.
        case kNumeric:
            c.type = RowCell::Type::Real;
            c.real = std::strtod(text, nullptr);
            break;
        case kBytea: {
            const QByteArray& blob = blobs[static_cast<size_t>(i)];
            putBytes(c, RowCell::Type::Blob, blob.constData(), blob.size());
            break;
        }
        // Every other type, dates and times included, is copied as text.
        default:
            putBytes(c, RowCell::Type::Text, text, PQgetlength(r, row_, f));
            break;
        }
    }
    return Row(columns_, std::move(block), cells, n);
}

class PgConnection final : public EngineConnection {
public:
    explicit PgConnection(PGconn* conn) : conn_(conn) {}
    ~PgConnection() override {
        // The statements release themselves through conn_, so they go before the connection
        // closes.
        statements_.clear();
        PQfinish(conn_);
    }
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Any pointer handed out earlier may be destroyed here, when the schema changed or the cache
    // is full. A caller holds one only until its next call.
    EngineStatement* prepared(const QString& sql, bool& ok) override {
        ok = true;
        if (error_.schemaChanged) {
            statements_.clear();
            error_.schemaChanged = false;
        }
        if (const auto it = statements_.find(sql); it != statements_.end())
            return it->second.get();
        if (statements_.size() >= kMaxCachedStatements)
            statements_.clear();
        std::unique_ptr<EngineStatement> stmt = compile(sql, ok);
        if (!ok || !stmt)
            return nullptr;
        return statements_.emplace(sql, std::move(stmt)).first->second.get();
    }

    std::unique_ptr<EngineStatement> compile(const QString& sql, bool& ok) override {
        ok = true;
        // A blank text prepares nothing and gives null while ok stays true.
        const QByteArray text = pg::serverStatement(sql).toUtf8();
        if (text.trimmed().isEmpty())
            return nullptr;
        // The names s1, s2 and so on are never reused on this connection, so a name whose
        // DEALLOCATE did not run cannot clash with a new one.
        const QByteArray name = "s" + QByteArray::number(++statementSeq_);
        Result prepared(PQprepare(conn_, name.constData(), text.constData(), 0, nullptr));
        if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
            error_.fromResult(prepared.get(), conn_);
            ok = false;
            return nullptr;
        }
        // Describing the prepared statement gives the parameter types and result fields the
        // statement object needs.
        Result described(PQdescribePrepared(conn_, name.constData()));
        if (!described || PQresultStatus(described.get()) != PGRES_COMMAND_OK) {
            error_.fromResult(described.get(), conn_);
            ok = false;
            return nullptr;
        }
        static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter|drop)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
        // Only a text that starts with create, alter or drop marks a schema change. A statement
        // shows rowid when its text mentions it anywhere, in any letter case.
        return std::make_unique<PgStatement>(
            conn_, error_, name, described.get(), ddl.match(sql).hasMatch(),
            sql.contains(QLatin1String("rowid"), Qt::CaseInsensitive));
    }

    QString message() const override { return error_.message; }
    DbError::Kind kind() const override { return error_.kind; }
    // A lock for the whole transaction, taken first: transactions that write
    // wait for one another instead of deadlocking or losing an update.
    QStringList beginSql() const override {
        // Every connection takes the same lock key, and a transaction-level advisory lock is
        // released at commit or rollback.
        return {QStringLiteral("BEGIN"),
                QStringLiteral("select pg_advisory_xact_lock(hashtext('luanqishe writer'))")};
    }
    // Without the writers' lock: a long read must not hold up the desks that write.
    QString snapshotSql() const override {
        return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
    // Only the current schema is searched; information_schema.tables lists views as well as
    // tables.
    QString tableExistsSql() const override {
        return QStringLiteral("select 1 from information_schema.tables where table_schema="
                              "current_schema() and lower(table_name)=lower(?)");
    }
    QString tableNamesSql() const override {
        return QStringLiteral("select table_name from information_schema.tables where "
                              "table_schema=current_schema() and table_type='BASE TABLE' "
                              "order by table_name");
    }

private:
    PGconn* conn_;
    LastError error_;
    quint64 statementSeq_ = 0;
    std::unordered_map<QString, std::unique_ptr<EngineStatement>> statements_;
};

// A password written into the connection text would end up in login.ini
// and in logs: it belongs in PGPASSWORD or the owner-only password file.
void refusePassword(const QByteArray& info) {
    char* error = nullptr;
    // A text libpq cannot parse is refused with libpq's reason, and the error text is freed first.
    PQconninfoOption* options = PQconninfoParse(info.constData(), &error);
    if (!options) {
        const QString why = QString::fromUtf8(error ? error : "").trimmed();
        PQfreemem(error);
        throw DbError(QStringLiteral("数据库连接参数有误: %1").arg(why));
    }
    bool hasPassword = false;
    // The option list ends at a null keyword. Only a non-empty password counts.
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val)
            hasPassword = true;
    PQconninfoFree(options);
    if (hasPassword)
        throw DbError(QStringLiteral("数据库连接参数里不能写密码，请用环境变量 PGPASSWORD "
                                     "或仅本人可读的密码文件"));
}

} // namespace

namespace pg {

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// Scans the text once, copying as it goes. "a like ? and b='?'" becomes "a ilike $1 and b='?'",
// because marks are numbered only outside quotes and comments. A quote or block comment with no
// end runs to the end of the text. A line comment stops before its newline, which the next turn
// copies. Only the whole word like is replaced, so names such as unlike stay as they are.
QString serverStatement(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    int number = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // Quoted texts and names, and comments, are copied as they stand.
        if (c == u'\'' || c == u'"') {
            // A doubled quote ends one literal and starts the next at once, so the text is still
            // copied unchanged.
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'?') {
            out += u'$' + QString::number(++number);
        } else if (isWordChar(c) && (i == 0 || !isWordChar(sql[i - 1]))) {
            qsizetype end = i + 1;
            while (end < n && isWordChar(sql[end]))
                ++end;
            const QStringView word = QStringView(sql).mid(i, end - i);
            out += word.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0
                       ? QStringView(u"ilike")
                       : word;
            i = end - 1;
        } else {
            out += c;
        }
    }
    return out;
}

std::unique_ptr<EngineConnection> openEngine(const QString& conninfo) {
    // The program's texts are UTF-8 on every engine. The given text may be a
    // "key=value" list or a postgresql:// address; the encoding is added to it.
    const QByteArray info = conninfo.toUtf8();
    refusePassword(info);
    // With expand_dbname set, libpq reads the whole text given as dbname as a key=value list or an
    // address; the encoding follows it in the list.
    const char* const keys[] = {"dbname", "client_encoding", nullptr};
    const char* const values[] = {info.constData(), "UTF8", nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        const QString why = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed()
                                 : QStringLiteral("out of memory");
        PQfinish(conn);
        throw DbError(why);
    }
    // Notices below warning are not sent to the client; the result is dropped and a failure here
    // is ignored.
    Result quiet(PQexec(conn, "SET client_min_messages TO warning"));
    return std::make_unique<PgConnection>(conn);
}

} // namespace pg
