/*
 * On PostgreSQL, takes a transaction advisory lock keyed by the counter's hashed name; other
 * engines return at once.
 */
#include "counter_lock.h"

#include "database.h"

void lockCounter(Database& db, const QString& counter) {
    if (db.kind() != Database::Kind::Postgres)
        return;
    db.scalar(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"), {counter});
}
