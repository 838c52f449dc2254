#pragma once

#include "database.h"
#include "outcome.h"
#include "session.h"
#include "settings.h"
#include "util/region_table.h"

#include <QMap>
#include <QString>
#include <memory>

class Clock;
struct ServerAddress;

// The data module: the data folder, the settings of login.ini, fields.ini and
// cs, the main and layout databases, and the session. Created once in main()
// (and by each test) and passed by reference.
class TDM {
public:
    TDM(QString dataFolder, Clock& clock);
    ~TDM();

    const QString& dataFolder() const { return dataFolder_; }
    QString filePath(const QString& name) const;
    Clock& clock() const { return clock_; }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    Session& session() { return session_; }
    const Session& session() const { return session_; }

    // The main database; null until connect() succeeded.
    Database* db() const { return db_.get(); }
    // The layout database; null when it could not be opened (layouts are then off).
    Database* layoutDb() const { return layoutDb_.get(); }

    // Opens the main database anew (fw.db, or the server that login.ini's
    // [database] section names), writes ip back to login.ini, runs the shared queries
    // opened at connect and reads the cs settings. A new database (with its
    // first rows) is made only for a new data folder, after a killed first
    // start, or once allowNewDatabase() was called; otherwise a missing fw.db
    // fails and databaseMissing() tells so. The failure message is
    // "连接不上数据库!" with the reason on the next line.
    Outcome connect();
    bool databaseMissing() const { return missingDatabase_; }
    // Whether the last connect() went to the server login.ini names.
    bool onServer() const { return onServer_; }
    // The user confirmed newDatabaseQuestion(): the next connect() creates fw.db.
    void allowNewDatabase() { newDatabaseAllowed_ = true; }
    QString newDatabaseQuestion() const;
    QString mainDbPath() const;
    // Closes the main database, so that a restore may replace its file; db()
    // is null until the next connect().
    void disconnect() { closeDb(); }
    void readCsSettings();

    // Region codes of identity cards, from regioncode.dat beside the program
    // (or in the data folder). False when no table could be read.
    bool loadRegionTable();
    const util::RegionTable& regions() const { return regions_; }

    // The shared named queries (cdsOpr, cdsCs, ...) and whether each is opened at connect.
    struct NamedQuery {
        QString name;
        QString sql;
        bool atConnect;
    };
    static const std::vector<NamedQuery>& namedQueries();

    QString loginIni() const { return filePath(QStringLiteral("login.ini")); }
    QString fieldsIni() const { return filePath(QStringLiteral("fields.ini")); }

private:
    void readIniFiles();
    void openLayoutDb();
    // Closes fw.db normally, so its next open needs no integrity check.
    void closeDb();
    std::unique_ptr<Database> openFileDatabase(const QString& logs);
    std::unique_ptr<Database> openServerDatabase(const ServerAddress& server, const QString& logs);

    QString dataFolder_;
    bool folderIsNew_ = false;
    bool missingDatabase_ = false;
    bool newDatabaseAllowed_ = false;
    bool onServer_ = false; // login.ini chose a database server
    Clock& clock_;
    Settings settings_;
    Session session_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Database> layoutDb_;
    util::RegionTable regions_;
};
