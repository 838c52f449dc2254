/*
 * Gives each check-out test a temporary database holding the sample's rented room 10, with the
 * starter lists removed first. It also provides an admin session with every right, a clock fixed
 * at 10:30 on 15 June 2021 and default settings. Helpers open the room's check-out basis, build a
 * request with default final readings, confirm it as admin, add meter bills, or edit the room row
 * directly.
 */
#pragma once

#include "checkout.h"
#include "checkout_sample.h"
#include "clock.h"
#include "database.h"
#include "session.h"
#include "settings.h"
#include "temp_data.h"

#include <gtest/gtest.h>

struct CheckoutFixture : ::testing::Test {
    TempData data;
    // Declared after data, so data is built before the database is opened from it.
    std::unique_ptr<Database> db = data.openDb();
    FixedClock clock{QDateTime(QDate(2021, 6, 15), QTime(10, 30))};
    Session admin;
    Settings settings;
    const tenancy::CheckoutRoom room{10, QStringLiteral("A#101"), QStringLiteral("东区")};

    void SetUp() override {
        admin.operatorName = QStringLiteral("张会计");
        admin.functionTitle = QStringLiteral("房屋信息");
        for (const QString& r : rightColumns())
            admin.rights.insert(r);
        removeStarterLists(*db);
        addRentedRoom(*db);
    }

    void set(const QString& assignments) {
        db->exec(QStringLiteral("update baseinfo set %1 where id=10").arg(assignments));
    }
    // A bill of the room read on `date`, collected unless `open`.
    void addBill(qint64 id, const QString& tenant, double base, const QString& date,
                 bool open = false) {
        db->exec("insert into cb(id,fw_id,fw_code,lxr,rs,ls,df,mq,cbdatetime,istrue,isover) "
                 "values(?,10,'A#101',?,?,?,?,?,?,1,?)",
                 {id, tenant, base + 1, base + 2, base + 3, base + 4, date, !open});
    }
    tenancy::CheckoutBasis basis() {
        const tenancy::OpenedCheckout opened = tenancy::openCheckout(*db, room);
        EXPECT_TRUE(opened.outcome.ok) << opened.outcome.message.toStdString();
        return opened.basis;
    }
    tenancy::CheckoutRequest request(tenancy::Readings finals = {110, 210, 310, 410}) {
        tenancy::CheckoutRequest r;
        r.room = room;
        r.finals = finals;
        return r;
    }
    tenancy::CheckedOut confirm(const tenancy::CheckoutRequest& r) {
        return tenancy::confirmCheckout(*db, admin, clock, settings, r);
    }
    static Money yuan(double y) { return Money::fromYuan(y); }
};
