/*
 * Wraps one SQLite connection for work done through SQLite's own calls. The constructor picks a
 * file name and open flags by Mode, and on failure stores the error and leaves the object closed.
 * column() runs a query and collects its first column as text. close() and the destructor release
 * the handle. Each failure goes through fail(), which keeps the primary code and a message that
 * errorCode() and errorText() read.
 */
#include "sqlite_file.h"

#include <QUrl>
#include <sqlite3.h>

namespace {

constexpr int kBusyMs = 5000;

// Inspect turns the path into a file: URI with immutable=1, so SQLite takes no lock and makes no
// journal beside the file. FullyEncoded percent-encodes characters such as '?' or '#' in the path
// so they cannot split off the query part.
QByteArray openName(const QString& path, SqliteFile::Mode mode) {
    if (mode != SqliteFile::Mode::Inspect)
        return path.toUtf8();
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
}

// SQLITE_OPEN_URI is set only for Inspect, and without it the URI name would be read as a plain
// file name.
int openFlags(SqliteFile::Mode mode) {
    switch (mode) {
    case SqliteFile::Mode::Inspect:
        return SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    case SqliteFile::Mode::Existing:
        return SQLITE_OPEN_READWRITE;
    case SqliteFile::Mode::Create:
        break;
    }
    // Create and any other value fall through to read-write with creation.
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
}

} // namespace

SqliteFile::SqliteFile(const QString& path, Mode mode) {
    // NOMUTEX drops SQLite's per-connection mutex, so one SqliteFile must not be used from two
    // threads at once.
    const int rc = sqlite3_open_v2(openName(path, mode).constData(), &db_,
                                   openFlags(mode) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // fail() runs before the handle is closed, so sqlite3_errmsg can still read the message
        // stored on the half-opened handle.
        fail(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_extended_result_codes(db_, 0);
    // A locked file is retried for up to 5000 ms before SQLITE_BUSY is returned.
    sqlite3_busy_timeout(db_, kBusyMs);
}

SqliteFile::~SqliteFile() {
    close();
}

void SqliteFile::fail(int code) {
    // The mask keeps the primary code: for example 266 (SQLITE_IOERR_READ) becomes 10
    // (SQLITE_IOERR).
    errorCode_ = code & 0xff;
    errorText_ =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(code));
}

std::optional<QStringList> SqliteFile::column(const QString& sql) {
    if (!db_)
        return std::nullopt;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr);
    QStringList values;
    // The loop runs until stepping returns something other than a row. A prepare error skips it,
    // and the error is recorded below.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            values << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return values;
}

bool SqliteFile::close() {
    // When close fails, db_ is kept so the destructor's own call can try again.
    if (!db_)
        return true;
    const int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK) {
        fail(rc);
        return false;
    }
    db_ = nullptr;
    return true;
}
