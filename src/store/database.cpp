#include "database.h"

#include "failure_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

namespace {

void requireIdentifier(const QString& name) {
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(name).hasMatch())
        throw DbError(QStringLiteral("非法的列名或表名: %1").arg(name));
}

} // namespace

QVariant Database::toStored(const QVariant& v) {
    if (v.isNull())
        return v;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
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

Database::Database(QString path, QString connectionName, QString logDir)
    : path_(std::move(path)), connectionName_(std::move(connectionName)),
      logDir_(std::move(logDir)), dialect_(makeSqliteDialect()) {}

Database::~Database() {
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

std::unique_ptr<Database> Database::openSqlite(const QString& path, const Options& options) {
    const QFileInfo info(path);
    if (!options.create && !info.exists())
        throw DbError(QStringLiteral("数据库文件不存在: %1").arg(path));
    if (info.exists() && info.isDir())
        throw DbError(QStringLiteral("不是数据库文件: %1").arg(path));
    const QString name =
        QStringLiteral("lqs-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<Database> db(new Database(path, name, options.logDir));
    QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    conn.setDatabaseName(path);
    conn.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!conn.open()) {
        const QString why = conn.lastError().text();
        db->logFailure(why, path, {});
        throw DbError(QStringLiteral("连接不上数据库! %1").arg(why));
    }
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
    } catch (const DbError& e) {
        const QString m = e.message();
        if (m.contains(QLatin1String("not a database")) || m.contains(QLatin1String("malformed")))
            throw DbError(QStringLiteral("不是本程序的数据库文件，或文件已损坏: %1").arg(path_));
        if (m.contains(QLatin1String("locked")) || m.contains(QLatin1String("busy")))
            throw DbError(QStringLiteral("数据库正被其他程序使用，请稍后再试: %1").arg(path_));
        throw;
    }
}

QSqlDatabase Database::handle() const {
    return QSqlDatabase::database(connectionName_, false);
}

void Database::logFailure(const QString& what, const QString& sql,
                          const QVariantList& values) const {
    failure_log::append(logDir_, what, sql, values);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values) {
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant& v : values)
            q.addBindValue(toStored(v));
        ok = q.exec();
    }
    if (!ok) {
        const QString why = q.lastError().text();
        logFailure(why, sql, values);
        throw DbError(why, sql, values);
    }
    return q;
}

std::vector<Row> Database::select(const QString& sql, const QVariantList& values) {
    QSqlQuery q = exec(sql, values);
    std::vector<Row> rows;
    while (q.next())
        rows.emplace_back(q.record());
    return rows;
}

std::optional<Row> Database::selectOne(const QString& sql, const QVariantList& values) {
    QSqlQuery q = exec(sql, values);
    if (!q.next())
        return std::nullopt;
    return Row(q.record());
}

QVariant Database::scalar(const QString& sql, const QVariantList& values) {
    QSqlQuery q = exec(sql, values);
    return q.next() ? q.value(0) : QVariant();
}

bool Database::exists(const QString& sql, const QVariantList& values) {
    QSqlQuery q = exec(sql, values);
    return q.next();
}

bool Database::tryExec(const QString& sql, const QVariantList& values) {
    const QString sp = QStringLiteral("try_%1").arg(++savepointSeq_);
    exec(QStringLiteral("SAVEPOINT ") + sp);
    try {
        exec(sql, values);
    } catch (const DbError&) {
        exec(QStringLiteral("ROLLBACK TO ") + sp);
        exec(QStringLiteral("RELEASE ") + sp);
        return false;
    }
    exec(QStringLiteral("RELEASE ") + sp);
    return true;
}

void Database::insert(const QString& table, const QVariantMap& values) {
    requireIdentifier(table);
    QStringList cols, marks;
    QVariantList binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        requireIdentifier(it.key());
        cols << it.key();
        marks << QStringLiteral("?");
        binds << it.value();
    }
    exec(QStringLiteral("insert into %1(%2) values(%3)")
             .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
         binds);
}

int Database::update(const QString& table, const QVariantMap& values, const QString& where,
                     const QVariantList& whereValues) {
    requireIdentifier(table);
    if (values.isEmpty())
        return 0;
    QStringList sets;
    QVariantList binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        requireIdentifier(it.key());
        sets << it.key() + QStringLiteral("=?");
        binds << it.value();
    }
    binds << whereValues;
    QSqlQuery q = exec(
        QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(QLatin1Char(',')), where),
        binds);
    return q.numRowsAffected();
}

QStringList Database::columns(const QString& table) const {
    QStringList names;
    const QSqlRecord rec = handle().record(table);
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

bool Database::hasTable(const QString& table) const {
    return handle().tables().contains(table, Qt::CaseInsensitive);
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
            exec(QStringLiteral("ROLLBACK"));
        } else {
            exec(QStringLiteral("ROLLBACK TO level_%1").arg(depth_));
            exec(QStringLiteral("RELEASE level_%1").arg(depth_));
        }
    } catch (const DbError&) {
        // Already logged; a failed rollback leaves nothing more to undo here.
    }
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
