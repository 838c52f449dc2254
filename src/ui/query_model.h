#pragma once

#include <QString>
#include <QVariantList>

class Database;
class QSqlQueryModel;

// Runs a query with bound values into a model that fetches its rows as the
// grid needs them. A failing statement is logged and empties the model; the
// message is returned (empty on success).
QString loadQuery(Database& db, QSqlQueryModel& model, const QString& sql,
                  const QVariantList& values);

// The row whose "id" column holds the id, fetching rows as needed; -1 when
// no row does.
int rowWithId(QSqlQueryModel& model, qint64 id);
