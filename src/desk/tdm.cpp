/*
 * Holds the data folder, its ini settings and two database connections. The main one is either
 * fw.db in the folder or a PostgreSQL server named in login.ini; the other is a separate SQLite
 * layout database. The constructor reads the ini files and opens the layout database. connect()
 * then closes any open main connection, opens the right kind, runs the at-connect queries and
 * reads the cs row into settings. folderIsNew_, newDatabaseAllowed_ and missingDatabase_ together
 * decide whether a missing fw.db is created or reported. onServer_ decides whether closing records
 * an integrity-check event.
 */
#include "tdm.h"

#include "clock.h"
#include "data_init.h"
#include "integrity_check.h"
#include "schema.h"
#include "server_address.h"
#include "util/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kLogin = QStringLiteral("login1");
const QString kFields = QStringLiteral("Ffield");
const QString kHeadOffice = QStringLiteral("总公司");
const QString kNoConnection = QStringLiteral("连接不上数据库!");

// Text that does not parse falls back, and so does 0: "" or "0" with fallback 5 gives 5, while "7"
// gives 7.
int leadDays(const QString& text, int fallback) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n != 0 ? n : fallback;
}

} // namespace

TDM::TDM(QString dataFolder, Clock& clock) : dataFolder_(std::move(dataFolder)), clock_(clock) {
    // Decided before this run writes anything: a folder that has been used
    // (login.ini written) but lacks fw.db is a moved folder or a share that
    // is not mounted, not a first start.
    folderIsNew_ = !QFileInfo::exists(loginIni()) && !QFileInfo::exists(mainDbPath());
    // The folder is made before the ini files are read, because readIniFiles may write a default
    // glc into login.ini.
    QDir().mkpath(dataFolder_);
    readIniFiles();
    // The session's office is taken after readIniFiles has replaced an empty glc with the head
    // office.
    session_.office = settings_.login.glc;
    openLayoutDb();
}

TDM::~TDM() {
    closeDb();
}

void TDM::closeDb() {
    if (!db_)
        return;
    // The schedule is told of the close only for a local file, after the connection is released; a
    // server connection records nothing.
    db_.reset();
    if (!onServer_)
        IntegrityCheckSchedule(mainDbPath()).closed();
}

QString TDM::filePath(const QString& name) const {
    return QDir(dataFolder_).filePath(name);
}

void TDM::readIniFiles() {
    auto login = [this](const char* key) {
        return util::readIni(loginIni(), kLogin, QLatin1String(key));
    };
    auto fields = [this](const QString& key) { return util::readIni(fieldsIni(), kFields, key); };
    FieldNames& f = settings_.fields;
    f.smsSignature = fields(QStringLiteral("dx3"));

    LoginIni& l = settings_.login;
    l.ip = login("ip");
    l.glc = login("glc");
    l.qxcb = util::isSwitchOn(login("qxcb"));
    l.tsDy1 = util::isSwitchOn(login("ts_dy1"));
    l.isSb = util::isSwitchOn(login("is_sb"));
    l.isDz = util::isSwitchOn(login("is_dz"));
    l.fyxSf = util::isSwitchOn(login("fyx_sf"));
    l.isSdbl = util::isSwitchOn(login("is_sdbl"));
    l.www = login("www");
    // An empty glc is also written back, so later runs find it set.
    if (l.glc.isEmpty()) {
        l.glc = kHeadOffice;
        util::writeIni(loginIni(), kLogin, QStringLiteral("glc"), kHeadOffice);
    }

    const QStringList feeKeys = {"field0", "field01", "field1", "field2",
                                 "field3", "field4",  "field5", "field6"};
    for (int i = 0; i < 8; ++i)
        f.fee[i] = fields(feeKeys[i]);
    const QStringList meterKeys = {"rs", "ls", "db", "mq"};
    for (int i = 0; i < 4; ++i) {
        f.meter[i] = fields(meterKeys[i]);
        f.deposit[i] = fields(QStringLiteral("yjname%1").arg(i + 1));
    }
    // Twenty equipment names, with keys sb1 to sb20.
    for (int i = 0; i < 20; ++i)
        f.equipment[i] = fields(QStringLiteral("sb%1").arg(i + 1));
}

void TDM::openLayoutDb() {
    try {
        Database::Options o;
        o.logDir = filePath(QStringLiteral("logs"));
        layoutDb_ = Database::openSqlite(filePath(QStringLiteral("bd_fields.db")), o);
        schema::ensureLayoutDb(*layoutDb_);
    } catch (const DbError&) {
        // A null layoutDb_ is the only trace of the failure; no error reaches the caller.
        layoutDb_.reset(); // layouts are simply off
    }
}

QString TDM::mainDbPath() const {
    return filePath(QStringLiteral("fw.db"));
}

QString TDM::newDatabaseQuestion() const {
    return QStringLiteral("数据文件夹中没有数据库文件 fw.db:\n%1\n\n"
                          "如果数据文件夹被移动过，或网络盘、移动硬盘没有连接，请选“否”并检查。\n"
                          "要在这个文件夹中新建一个空的数据库吗?")
        .arg(QDir::toNativeSeparators(dataFolder_));
}

// The folder's own file: made when the folder is new, checked on the first
// open of a day and after an unclean end.
std::unique_ptr<Database> TDM::openFileDatabase(const QString& logs) {
    const QString fw = mainDbPath();
    // A file left unfinished by an earlier run is removed first. It then counts as allowed to be
    // made anew, even in a used folder.
    const bool unfinished = isUnfinishedDatabase(fw);
    if (unfinished)
        removeUnfinishedDatabase(fw);
    const IntegrityCheckSchedule schedule(fw);
    if (!QFileInfo::exists(fw)) {
        // Otherwise missingDatabase_ is set and the open fails, which is what attemptLogin passes
        // on as missingDatabase.
        if (!folderIsNew_ && !unfinished && !newDatabaseAllowed_) {
            missingDatabase_ = true;
            throw DbError(QStringLiteral("数据文件夹中没有数据库文件 fw.db: ") +
                          QDir::toNativeSeparators(dataFolder_));
        }
        createDatabaseFile(fw, logs);
    }
    Database::Options o;
    o.logDir = logs;
    // Creation is off because the file either already existed or was just made by
    // createDatabaseFile.
    o.create = false;
    // The quick check runs only when the schedule says it is due today, and opened() records
    // whether it ran.
    o.quickCheck = schedule.due(clock_.today());
    std::unique_ptr<Database> db = Database::openSqlite(fw, o);
    schema::ensure(*db);
    schedule.opened(clock_.today(), o.quickCheck);
    return db;
}

// The shared server: an empty database gets the tables and the first rows in
// one transaction, and two desks starting at once make them only once.
std::unique_ptr<Database> TDM::openServerDatabase(const ServerAddress& server,
                                                  const QString& logs) {
    Database::Options o;
    o.logDir = logs;
    std::unique_ptr<Database> db = Database::openPostgres(server.conninfo(), o);
    Transaction tx(*db);
    // Freshness is judged inside the transaction by the absence of the cs table. This is what lets
    // only one of two desks starting together write the first rows.
    const bool fresh = !db->hasTable(QStringLiteral("cs"));
    schema::ensure(*db);
    if (fresh)
        seedNewDatabase(*db);
    tx.commit();
    return db;
}

Outcome TDM::connect() {
    // Any earlier connection is closed and the missing flag cleared, so each attempt starts clean.
    closeDb();
    missingDatabase_ = false;
    const QString logs = filePath(QStringLiteral("logs"));
    std::unique_ptr<Database> db;
    try {
        const std::optional<ServerAddress> server = readServerAddress(loginIni());
        // onServer_ is set before opening, so a later closeDb knows which kind was open.
        onServer_ = server.has_value();
        db = server ? openServerDatabase(*server, logs) : openFileDatabase(logs);
    } catch (const DbError& e) {
        QString why = e.message();
        // A message that already starts with the no-connection text loses that prefix, so it never
        // shows twice.
        why.remove(kNoConnection + QLatin1Char(' '));
        return Outcome::failure(kNoConnection + QLatin1Char('\n') + why);
    }
    // The ip read at start is written back to login.ini only after a successful open.
    util::writeIni(loginIni(), kLogin, QStringLiteral("ip"), settings_.login.ip);
    for (const NamedQuery& q : namedQueries()) {
        if (!q.atConnect)
            continue;
        try {
            db->exec(q.sql);
        } catch (const DbError&) {
            // The connection is still kept in db_ on this failure, and the message names the query
            // that failed.
            db_ = std::move(db);
            return Outcome::failure(kNoConnection + QLatin1Char('\n') + q.name +
                                    QStringLiteral("Data Error!"));
        }
    }
    db_ = std::move(db);
    // cs settings are read only after db_ is set, since readCsSettings reads through db_.
    readCsSettings();
    return Outcome::success();
}

void TDM::readCsSettings() {
    CsSettings& c = settings_.cs;
    // Resetting first means a missing cs row leaves every cs setting at its default.
    c = CsSettings();
    const auto row = db_->selectOne(QStringLiteral("select * from cs") + db_->dialect().limit1());
    if (!row)
        return;
    c.comp = row->text("comp");
    c.lxdh = row->text("lxdh");
    c.rs = leadDays(row->text("rs"), 5);
    c.mq = leadDays(row->text("mq"), 60);
    c.mrjz = static_cast<int>(row->integer("mrjz"));
    c.md1 = row->number("md1");
    c.md2 = static_cast<int>(row->integer("md2"));
    c.md3 = row->boolean("md3");
    c.ismoney = row->boolean("ismoney");
    c.dd3 = row->boolean("dd3");
    c.iscb = row->boolean("iscb");
    c.iszc = row->boolean("iszc");
}

const std::vector<TDM::NamedQuery>& TDM::namedQueries() {
    // The third field marks the queries run at each connect; a failure of any of them fails
    // connect.
    static const std::vector<NamedQuery> all = {
        {"cdsOpr", "select * from baseinfo where flag = 9", true},
        {"cdsHx", "select * from baseinfo where flag = 13", true},
        {"cdsAdd", "select * from baseinfo where flag=16", true},
        {"cdsWhtype", "select * from baseinfo where flag=22", true},
        {"cdsCs", "select * from cs", true},
        {"cdsQtsr_type", "select * from baseinfo where flag=114", true},
        {"cdsSflx", "select * from baseinfo where flag=305", true},
        {"cdsClient", "select * from baseinfo where flag=2", false},
        {"cdsFw", "select * from baseinfo where flag=4", false},
        {"cdsSbpc", "select * from baseinfo where flag=8", false},
        {"cdsClient_into", "select * from client_into where istrue=1", false},
        {"cdsCb", "select * from cb where isover=0", false},
        {"cdsTf", "select * from tf", false},
        {"cdsWh", "select * from baseinfo where flag=23", false},
        {"cdsDf", "select * from baseinfo where flag = 29", false},
        {"cdsTemp", "select * from baseinfo where id=0", false},
        {"cdsTemp1", "select * from baseinfo where id=0", false},
        {"cdsBd_Fields", "select * from cxgrid_fields", false},
    };
    return all;
}

bool TDM::loadRegionTable() {
    const QString name = QStringLiteral("regioncode.dat");
    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    // A regioncode.dat beside the program is preferred to one in the data folder.
    return regions_.load(QFileInfo::exists(besideProgram) ? besideProgram : filePath(name));
}
