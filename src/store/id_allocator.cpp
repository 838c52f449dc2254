/*
 * Hands out ids per table name from maxvalue, inserting one row per reservation that records the
 * last id taken.
 */
#include "id_allocator.h"

#include "database.h"

#include <algorithm>

qint64 nextId(Database& db, const QString& table) {
    return reserveIds(db, table, 1);
}

qint64 reserveIds(Database& db, const QString& table, int count) {
    const QString name = table.trimmed();
    Transaction tx(db);
    const QVariant last =
        db.scalar(QStringLiteral("select max(id) from maxvalue where tablename = ?"), {name});
    // With no maxvalue row ids start at 1, but bfy continues after its own max id.
    qint64 id = 1;
    if (!last.isNull())
        id = last.toLongLong() + 1;
    else if (name == QLatin1String("bfy"))
        id = db.scalar(QStringLiteral("select max(id) from bfy")).toLongLong() + 1;
    db.exec(QStringLiteral("insert into maxvalue(tablename, id) values(?, ?)"),
            {name, id + std::max(count, 1) - 1});
    tx.commit();
    return id;
}
