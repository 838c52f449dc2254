#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;

// A connection of SQLite's own API, for the file-level work the Qt driver
// does not reach: the online backup and looking into a file without
// changing it or creating anything beside it.
class SqliteFile {
public:
    enum class Mode {
        Inspect,  // read-only and immutable: no lock, no journal, nothing written
        Existing, // an existing database as the program opens it, write-ahead log and all
        Create,   // read and write, creating the file when missing
    };
    SqliteFile(const QString& path, Mode mode);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }
    // SQLite's primary result code of the last failure (SQLITE_NOTADB, SQLITE_CORRUPT, ...).
    int errorCode() const { return errorCode_; }
    const QString& errorText() const { return errorText_; }

    // The first column of every row as text; nullopt on failure.
    std::optional<QStringList> column(const QString& sql);
    // Closes the connection; false when SQLite could not close it cleanly.
    bool close();

private:
    void fail(int code);

    sqlite3* db_ = nullptr;
    int errorCode_ = 0;
    QString errorText_;
};
