#include "migration.h"

#include "database.h"
#include "schema.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cmath>

namespace migration {

namespace {

constexpr int kRowsPerFetch = 500;

QStringList columnNames(const TableDef& t) {
    QStringList names;
    for (const ColumnDef& c : t.columns)
        names << c.name;
    return names;
}

// A number by its value, whole numbers as integers: SQLite's INTEGER 0 and
// the server's DOUBLE PRECISION 0 of a rate column are the same value.
QByteArray numberText(double d) {
    if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0)
        return "I" + QByteArray::number(static_cast<qint64>(d));
    return "R" + QByteArray::number(d, 'g', 17);
}

// A value in a form that is the same whichever engine gave it. A column of
// mixed values holds a number as a number on SQLite and as its text on the
// server: there a text that reads as a number counts as that number.
void addValue(QCryptographicHash& hash, const QVariant& v, ColumnType type) {
    QByteArray text;
    bool isNumber = false;
    if (v.isNull()) {
        text = "N";
    } else {
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            text = "I" + QByteArray::number(v.toLongLong());
            break;
        case QMetaType::Double:
            text = numberText(v.toDouble());
            break;
        case QMetaType::QByteArray:
            text = "B" + v.toByteArray().toHex();
            break;
        default: {
            const QString s = v.toString();
            const double d = type == ColumnType::Mixed ? s.toDouble(&isNumber) : 0.0;
            text = isNumber ? numberText(d) : "T" + s.toUtf8();
            break;
        }
        }
    }
    hash.addData(QByteArray::number(text.size()) + ':' + text);
}

qint64 rowCount(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
}

QString firstFilledTable(Database& db) {
    for (const TableDef& t : schema::tables())
        if (db.exists(QStringLiteral("select 1 from %1").arg(t.name) + db.dialect().limit1()))
            return t.name;
    return {};
}

// Numbers taken by the server for rows written with their own ids must go on
// from the greatest id. A restart, unlike setval, is undone with the
// transaction: a failed copy over kept rows leaves their numbering as it was.
void continueNumbering(Database& db, const TableDef& t) {
    if (db.kind() != Database::Kind::Postgres)
        return;
    for (const ColumnDef& c : t.columns) {
        if (c.type != ColumnType::AutoKey)
            continue;
        const qint64 next =
            db.scalar(QStringLiteral("select coalesce(max(%1),0)+1 from %2").arg(c.name, t.name))
                .toLongLong();
        const QString sequence =
            db.scalar(
                  QStringLiteral("select pg_get_serial_sequence('%1','%2')").arg(t.name, c.name))
                .toString();
        db.exec(QStringLiteral("alter sequence %1 restart with %2").arg(sequence).arg(next));
    }
}

// A table without a key is read in the order of writing, so that the copy
// numbers its rows in that order too.
QString selectRows(const TableDef& t) {
    return QStringLiteral("select %1 from %2%3")
        .arg(columnNames(t).join(QLatin1Char(',')), t.name,
             schema::hasKey(t) ? QString() : QStringLiteral(" order by rowid"));
}

void copyTable(Database& source, Database& target, const TableDef& t, qint64& done, qint64 total,
               const Progress& progress) {
    const QStringList columns = columnNames(t);
    const QString insert =
        QStringLiteral("insert into %1(%2) values(%3)")
            .arg(t.name, columns.join(QLatin1Char(',')),
                 QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    auto cursor = source.openCursor(selectRows(t));
    std::vector<Row> rows;
    bool more = true;
    while (more) {
        rows.clear();
        more = cursor->fetch(kRowsPerFetch, rows);
        for (const Row& r : rows)
            target.exec(insert, r.values());
        done += static_cast<qint64>(rows.size());
        if (progress)
            progress(done, total, t.name);
    }
    continueNumbering(target, t);
}

// Every table, read from one snapshot of the source. Throws DbError.
void copyTables(Database& source, Database& target, const Progress& progress) {
    const ReadSnapshot snapshot(source);
    qint64 total = 0;
    for (const TableDef& t : schema::tables())
        total += rowCount(source, t.name);
    qint64 done = 0;
    for (const TableDef& t : schema::tables())
        copyTable(source, target, t, done, total, progress);
}

// The first table whose rows or checksum differ; empty when all agree.
QString firstDifference(const std::vector<TableCheck>& checks) {
    for (const TableCheck& c : checks)
        if (!c.same())
            return c.table;
    return {};
}

// Other desks may still read; no other connection writes until the end.
void lockAgainstWriters(Database& db) {
    if (db.kind() != Database::Kind::Postgres)
        return; // the write transaction already admits one writer
    QStringList names;
    for (const TableDef& t : schema::tables())
        names << t.name;
    db.exec(QStringLiteral("lock table %1 in exclusive mode").arg(names.join(QLatin1Char(','))));
}

} // namespace

QByteArray tableSum(Database& db, const QString& table) {
    const TableDef* t = schema::table(table);
    if (!t)
        return {};
    std::vector<QByteArray> rows;
    auto cursor = db.openCursor(
        QStringLiteral("select %1 from %2").arg(columnNames(*t).join(QLatin1Char(',')), table));
    std::vector<Row> page;
    bool more = true;
    while (more) {
        page.clear();
        more = cursor->fetch(kRowsPerFetch, page);
        for (const Row& r : page) {
            QCryptographicHash one(QCryptographicHash::Sha256);
            for (int i = 0; i < r.columnCount(); ++i)
                addValue(one, r.valueAt(i), t->columns[static_cast<size_t>(i)].type);
            rows.push_back(one.result());
        }
    }
    // Engines give rows without an order in their own orders: the sum is of the set.
    std::sort(rows.begin(), rows.end());
    QCryptographicHash all(QCryptographicHash::Sha256);
    for (const QByteArray& r : rows)
        all.addData(r);
    return all.result().toHex();
}

Outcome copyRows(Database& source, Database& target, const Progress& progress) {
    try {
        schema::ensure(target);
        if (const QString filled = firstFilledTable(target); !filled.isEmpty())
            return Outcome::failure(
                QStringLiteral("目标数据库已有数据(表 %1)，只能迁移到空数据库").arg(filled));
        Transaction tx(target);
        copyTables(source, target, progress);
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return Outcome::failure(QStringLiteral("复制数据失败，目标数据库未写入：") + e.message());
    }
}

std::vector<TableCheck> check(Database& source, Database& target) {
    std::vector<TableCheck> checks;
    for (const TableDef& t : schema::tables())
        checks.push_back({t.name, rowCount(source, t.name), rowCount(target, t.name),
                          tableSum(source, t.name), tableSum(target, t.name)});
    return checks;
}

Copied copyAll(Database& source, Database& target, const Progress& progress) {
    try {
        const ReadSnapshot snapshot(source);
        Copied result{copyRows(source, target, progress), {}};
        if (!result.outcome)
            return result;
        result.tables = check(source, target);
        if (const QString differs = firstDifference(result.tables); !differs.isEmpty())
            result.outcome = Outcome::failure(
                QStringLiteral("复制后核对不一致(表 %1)，请查看各表的核对结果").arg(differs));
        return result;
    } catch (const DbError& e) {
        return {Outcome::failure(QStringLiteral("复制或核对数据时出错：") + e.message()), {}};
    }
}

Copied replaceRows(Database& source, Database& target,
                   const std::function<Outcome()>& beforeReplacing, const Progress& progress) {
    try {
        Transaction tx(target);
        schema::ensure(target);
        if (const int from = schema::version(source), to = schema::version(target); from != to)
            return {Outcome::failure(
                        QStringLiteral("源数据库的版本(%1)与目标数据库(%2)不同").arg(from).arg(to)),
                    {}};
        lockAgainstWriters(target);
        if (beforeReplacing)
            if (Outcome o = beforeReplacing(); !o)
                return {o, {}};
        for (const TableDef& t : schema::tables())
            target.exec(QStringLiteral("delete from %1").arg(t.name));
        copyTables(source, target, progress);
        Copied result{Outcome::success(), check(source, target)};
        if (const QString differs = firstDifference(result.tables); !differs.isEmpty())
            return {
                Outcome::failure(QStringLiteral("替换后核对不一致(表 %1)，已撤销").arg(differs)),
                result.tables};
        tx.commit();
        return result;
    } catch (const DbError& e) {
        return {Outcome::failure(e.message()), {}};
    }
}

} // namespace migration
