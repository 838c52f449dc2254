/*
 * Measures SQLite at its plainest, on a separate connection to an existing database file, so the
 * benchmarks have a floor to divide by. nativeRow turns a map row into tagged Values (null,
 * integer, real or UTF-8 text) in key order. insertRows and runBatches bind those Values to
 * statements prepared once and step them inside one BEGIN IMMEDIATE transaction. readRows steps a
 * query and reads every column. shellRun pipes statements to the sqlite3 program. The first three
 * time from just after the connection opens until just before it closes; shellRun times from
 * before the process starts.
 */
#include "capi_ceiling.h"

#include "database.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <sqlite3.h>

namespace ceiling {

namespace {

// Without SQLITE_OPEN_CREATE the file must already exist. The 5-second busy timeout lets this
// connection wait while the benchmark's own connection holds a lock.
sqlite3* openFile(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// Positions are 1-based. SQLITE_STATIC means SQLite does not copy the text, so the Value's bytes
// must stay alive and unchanged until the statement is stepped and rebound. Both callers keep
// their Values for the whole loop.
void bind(sqlite3_stmt* stmt, int position, const Value& v) {
    switch (v.kind) {
    case Value::Kind::Null:
        sqlite3_bind_null(stmt, position);
        break;
    case Value::Kind::Integer:
        sqlite3_bind_int64(stmt, position, v.integer);
        break;
    case Value::Kind::Real:
        sqlite3_bind_double(stmt, position, v.real);
        break;
    case Value::Kind::Text:
        sqlite3_bind_text(stmt, position, v.text.constData(), static_cast<int>(v.text.size()),
                          SQLITE_STATIC);
        break;
    }
}

} // namespace

// Each value first goes through Database::toStored, so it takes the form the store would write.
// After that, Double becomes Real, Int or LongLong becomes Integer, and any other non-null type
// becomes its toString text in UTF-8. The output follows the map's key order, so any column list
// paired with it must be in key order too.
std::vector<Value> nativeRow(const QVariantMap& row) {
    std::vector<Value> out;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QVariant v = Database::toStored(it.value());
        Value n;
        if (v.isNull()) {
            n.kind = Value::Kind::Null;
        } else if (v.typeId() == QMetaType::Double) {
            n.kind = Value::Kind::Real;
            n.real = v.toDouble();
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            n.kind = Value::Kind::Integer;
            n.integer = v.toLongLong();
        } else {
            n.kind = Value::Kind::Text;
            n.text = v.toString().toUtf8();
        }
        out.push_back(std::move(n));
    }
    return out;
}

double insertRows(const QString& dbPath, const QString& table, const QVariantMap& row,
                  const QString& idColumn, qint64 firstId, int count) {
    // keys() and nativeRow walk the same map in the same order, so the i-th placeholder binds the
    // i-th column.
    const QStringList columns = row.keys();
    const int idAt = static_cast<int>(columns.indexOf(idColumn));
    std::vector<Value> values = nativeRow(row);
    QStringList marks;
    // One placeholder per column: columns a, b and c give "insert into cb(a,b,c) values(?,?,?)".
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray sql = QStringLiteral("insert into %1(%2) values(%3)")
                               .arg(table, columns.join(','), marks.join(','))
                               .toUtf8();
    sqlite3* db = openFile(dbPath);
    QElapsedTimer timer;
    timer.start();
    // IMMEDIATE takes the write lock at once, so no step waits for it partway. The time includes
    // the begin, the prepare, every step, the finalize and the commit.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be reused many times.
    sqlite3_prepare_v3(db, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                       &stmt, nullptr);
    for (int n = 0; n < count; ++n) {
        // Only the id slot changes between rows: firstId 100 with count 3 writes ids 100, 101 and
        // 102. Every other value is the same for all rows.
        values[static_cast<size_t>(idAt)] = {Value::Kind::Integer, firstId + n, 0, {}};
        for (size_t i = 0; i < values.size(); ++i)
            bind(stmt, static_cast<int>(i) + 1, values[i]);
        // Resetting after each step lets the same prepared statement run again with the next
        // bindings.
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

// Batches run in list order, so an insert batch placed first runs before the updates that follow
// it. Each row is bound by position, and its length must match the statement's placeholders.
double runBatches(const QString& dbPath, const std::vector<Batch>& batches) {
    sqlite3* db = openFile(dbPath);
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const Batch& batch : batches) {
        const QByteArray sql = batch.sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v3(db, sql.constData(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        for (const std::vector<Value>& row : batch.rows) {
            for (size_t i = 0; i < row.size(); ++i)
                bind(stmt, static_cast<int>(i) + 1, row[i]);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

double readRows(const QString& dbPath, const QString& sql, int* rows) {
    sqlite3* db = openFile(dbPath);
    const QByteArray text = sql.toUtf8();
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* stmt = nullptr;
    // Prepared without the persistent flag because it runs only once. The prepare is inside the
    // timing.
    sqlite3_prepare_v3(db, text.constData(), static_cast<int>(text.size()), 0, &stmt, nullptr);
    const int columns = sqlite3_column_count(stmt);
    int n = 0;
    qint64 touched = 0;
    // The loop ends at the first result that is not a row, whether that is done or an error.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++n;
        for (int c = 0; c < columns; ++c) {
            // Reading every column by its type makes SQLite decode each value. Nulls and blobs add
            // nothing to touched.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                touched += sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                touched += static_cast<qint64>(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT:
                touched += sqlite3_column_bytes(stmt, c);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    if (rows)
        *rows = n + static_cast<int>(touched & 0); // the loop's work is kept
    return ms;
}

// The sqlite3 program is looked up on PATH, and -1 is returned before any timing if it is not
// found.
double shellRun(const QString& dbPath, const QStringList& statements) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        return -1;
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    // The database path is the shell's only argument, and the statements arrive on its standard
    // input. Closing the write channel ends that input so the shell exits after COMMIT, and
    // waitForFinished(-1) waits with no limit.
    p.start(shell, {dbPath});
    p.waitForStarted();
    p.write(QStringLiteral("PRAGMA busy_timeout=5000;\nBEGIN IMMEDIATE;\n%1;\nCOMMIT;\n")
                .arg(statements.join(QStringLiteral(";\n")))
                .toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace ceiling
