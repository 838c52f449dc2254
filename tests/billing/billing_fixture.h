#pragma once

#include "database.h"
#include "settings.h"
#include "temp_data.h"

#include <QDate>
#include <QVariantMap>
#include <memory>

// A fresh database with helpers that add rooms, clients, tenancies and bills
// with plain defaults; each helper takes the columns a test cares about.
class BillingFixture {
public:
    BillingFixture();
    Database& db() { return *db_; }

    // A rented room: rent 3000, no fees, unit prices 0, paid until 2024-06-05.
    qint64 addRoom(const QVariantMap& columns = {});
    qint64 addClient(const QString& name, const QVariantMap& columns = {});
    // A current monthly tenancy from 2024-01-05, payday 5, check-in readings 0.
    qint64 addTenancy(qint64 roomId, qint64 clientId, const QVariantMap& columns = {});
    qint64 addBill(qint64 roomId, const QVariantMap& columns);

    qint64 nextId(const QString& table);

private:
    TempData data_;
    std::unique_ptr<Database> db_;
};

// Columns merged over defaults.
QVariantMap merged(QVariantMap defaults, const QVariantMap& columns);
