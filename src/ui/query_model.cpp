#include "query_model.h"

#include "database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

QString loadQuery(Database& db, QSqlQueryModel& model, const QString& sql,
                  const QVariantList& values) {
    // The model seeks back and forth, so this query cannot be the store's
    // forward-only one.
    QSqlQuery q(db.handle());
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant& v : values)
            q.addBindValue(Database::toStored(v));
        ok = q.exec();
    }
    if (!ok) {
        const QString why = q.lastError().text();
        db.logFailure(why, sql, values);
        model.clear();
        return why;
    }
    model.setQuery(std::move(q));
    return {};
}

int rowWithId(QSqlQueryModel& model, qint64 id) {
    while (model.canFetchMore())
        model.fetchMore();
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.record(row).value(QStringLiteral("id")).toLongLong() == id)
            return row;
    return -1;
}
