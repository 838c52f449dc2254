#include "billing_reads.h"

#include "database.h"
#include "records.h"

#include <QSqlError>
#include <QSqlQuery>

namespace billing {

class BillingReads::Statement {
public:
    Statement(Database& db, QString sql) : db_(db), sql_(std::move(sql)) {}

    std::optional<Row> first(const QVariantList& values) {
        if (!prepared_) {
            query_ = QSqlQuery(db_.handle());
            query_.setForwardOnly(true);
            if (!query_.prepare(sql_))
                fail(values);
            prepared_ = true;
        }
        for (int i = 0; i < values.size(); ++i)
            query_.bindValue(i, Database::toStored(values[i]));
        if (!query_.exec())
            fail(values);
        std::optional<Row> row;
        if (query_.next())
            row = Row(query_.record());
        query_.finish();
        return row;
    }

private:
    [[noreturn]] void fail(const QVariantList& values) {
        const QString why = query_.lastError().text();
        db_.logFailure(why, sql_, values);
        throw DbError(why, sql_, values);
    }

    Database& db_;
    QString sql_;
    QSqlQuery query_;
    bool prepared_ = false;
};

namespace {

QString columnList(const QStringList& columns) {
    return columns.join(QLatin1Char(','));
}

QString prefixed(const QString& alias, const QStringList& columns) {
    QStringList all;
    for (const QString& c : columns)
        all << alias + QLatin1Char('.') + c;
    return columnList(all);
}

QStringList readingColumns() {
    QStringList all;
    for (Meter m : kMeters)
        all << meterColumns(m).reading;
    return all << QStringLiteral("cs_cb_date");
}

} // namespace

BillingReads::BillingReads(Database& db) {
    const Dialect& d = db.dialect();
    const QString yes = d.boolean(true);
    tenancy_ = std::make_unique<Statement>(
        db, QStringLiteral("select %1 from client_into where istrue=%2 and fw_id=?%3")
                .arg(columnList(tenancyColumns()), yes, d.limit1()));
    room_ = std::make_unique<Statement>(
        db,
        QStringLiteral("select %1 from baseinfo where id=?").arg(columnList(roomRatesColumns())));
    roomSteps_ = std::make_unique<Statement>(
        db, QStringLiteral("select %1 from baseinfo where flag=4 and id=?")
                .arg(columnList(roomStepsColumns())));
    prefillBase_ = std::make_unique<Statement>(
        db, QStringLiteral("select %1,b.yskye as jy from client_into a,baseinfo b"
                           " where a.fw_id=b.id and a.istrue=%2 and a.fw_id=?%3")
                .arg(prefixed(QStringLiteral("a"), readingColumns()), yes, d.limit1()));
    client_ = std::make_unique<Statement>(
        db, QStringLiteral("select %1 from baseinfo where flag=2 and id=?%2")
                .arg(columnList(clientColumns()), d.limit1()));
    lastPaidBill_ = std::make_unique<Statement>(
        db, QStringLiteral("select %1 from cb where isover=%2 and istrue=%2 and fw_id=? and lxr=?"
                           " order by thismonth desc%3")
                .arg(columnList(paidBillColumns()), yes, d.limit1()));
}

BillingReads::~BillingReads() = default;

std::optional<Row> BillingReads::tenancy(qint64 roomId) {
    return tenancy_->first({roomId});
}

std::optional<Row> BillingReads::room(qint64 roomId) {
    return room_->first({roomId});
}

std::optional<Row> BillingReads::roomSteps(qint64 roomId) {
    return roomSteps_->first({roomId});
}

std::optional<Row> BillingReads::prefillBase(qint64 roomId) {
    return prefillBase_->first({roomId});
}

std::optional<Row> BillingReads::client(qint64 clientId) {
    return client_->first({clientId});
}

std::optional<Row> BillingReads::lastPaidBill(qint64 roomId, const QString& clientName) {
    return lastPaidBill_->first({roomId, clientName});
}

} // namespace billing
