/*
 * Adds rows to a fresh temporary database for tests, one helper per kind of row: each picks the
 * next free id for its table, lays the caller's columns over fixed defaults with merged() and
 * inserts a single row through the Database handle. Rooms and clients share the baseinfo table and
 * differ by flag (4 for a room, 2 for a client). addTenancy reads the client's name back from
 * baseinfo, so the client must be added first. Ids are max(id)+1, so an empty table starts at 1.
 */
#include "billing_fixture.h"

// db_ is opened from data_, so data_ must stay declared before db_ in the header.
BillingFixture::BillingFixture() : db_(data_.openDb()) {}

// defaults is taken by value, so the caller's map is left alone. On a shared key the caller's
// column wins, and new keys are added: {flag:4} merged with {flag:2, name:"x"} gives {flag:2,
// name:"x"}.
QVariantMap merged(QVariantMap defaults, const QVariantMap& columns) {
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        defaults.insert(it.key(), it.value());
    return defaults;
}

// The table name goes into the SQL text, not into a bound value, so only known table names belong
// here. On an empty table coalesce turns the null max into 0, giving 1.
qint64 BillingFixture::nextId(const QString& table) {
    return db_->scalar(QStringLiteral("select coalesce(max(id),0)+1 from %1").arg(table))
        .toLongLong();
}

qint64 BillingFixture::addRoom(const QVariantMap& columns) {
    const qint64 id = nextId(QStringLiteral("baseinfo"));
    // The code "A#<id>" keeps each room's code distinct. The defaults are the ones the header
    // describes: expand5 3000, paid-up date zjyxq 2024-06-05, balance yskye 0.
    db_->insert(QStringLiteral("baseinfo"), merged({{"id", id},
                                                    {"flag", 4},
                                                    {"code", QStringLiteral("A#%1").arg(id)},
                                                    {"bm_id", id},
                                                    {"expand10", true},
                                                    {"expand5", 3000.0},
                                                    {"zjyxq", QDate(2024, 6, 5)},
                                                    {"yskye", 0.0}},
                                                   columns));
    return id;
}

qint64 BillingFixture::addClient(const QString& name, const QVariantMap& columns) {
    const qint64 id = nextId(QStringLiteral("baseinfo"));
    db_->insert(
        QStringLiteral("baseinfo"),
        merged({{"id", id}, {"flag", 2}, {"code", QString::number(id)}, {"name", name}}, columns));
    return id;
}

qint64 BillingFixture::addTenancy(qint64 roomId, qint64 clientId, const QVariantMap& columns) {
    const qint64 id = nextId(QStringLiteral("client_into"));
    // The client's name is copied into the tenancy's zkhname, so the client row has to exist
    // before this call.
    const QString name =
        db_->scalar(QStringLiteral("select name from baseinfo where id=?"), {clientId}).toString();
    db_->insert(QStringLiteral("client_into"), merged({{"id", id},
                                                       {"hth", QString::number(id)},
                                                       {"fw_id", roomId},
                                                       {"kh_id", clientId},
                                                       {"zkhname", name},
                                                       {"jzlx", QStringLiteral("月交租")},
                                                       {"jfdate", 5},
                                                       {"jznum", 1},
                                                       {"startdate", QDate(2024, 1, 5)},
                                                       {"enddate", QDate(2025, 1, 4)},
                                                       {"cs_cb_date", QDate(2024, 1, 5)}},
                                                      columns));
    return id;
}

// istrue and isover default to true, so a bill counts as collected unless the caller overrides
// isover.
qint64 BillingFixture::addBill(qint64 roomId, const QVariantMap& columns) {
    const qint64 id = nextId(QStringLiteral("cb"));
    db_->insert(
        QStringLiteral("cb"),
        merged({{"id", id}, {"fw_id", roomId}, {"istrue", true}, {"isover", true}}, columns));
    return id;
}
