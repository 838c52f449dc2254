/*
 * Shared gtest fixture for the check-in tests: each test gets a fresh TempData database, a clock
 * fixed on 2024-04-20, settings whose mrjz is 5 and an operator session holding every right
 * column. SetUp inserts the building, rooms and clients as plain baseinfo rows told apart by flag
 * (16 for the building, 4 for rooms, 2 for clients). pickClient copies a client's name, identity
 * number and phone into a tenancy map the way the client picker fills the form, and room, client
 * and count read results back.
 */
#pragma once

#include "clock.h"
#include "database.h"
#include "session.h"
#include "settings.h"
#include "temp_data.h"

#include <QVariantMap>
#include <gtest/gtest.h>

// A building A栋 at "江南路1号", room A#101 (rent 3000, deposits 500 + 300,
// fees 50 and 20) and A#102 (rent 1800, no fees), clients 张三 and 李四, and
// an operator with every right.
struct CheckinFixture : ::testing::Test {
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
    // Every date the tests expect, such as the first period and the 16 charged days, is counted
    // from this day.
    FixedClock clock{QDate(2024, 4, 20)};
    Settings settings;
    Session session;

    static constexpr qint64 kRoom = 101;
    static constexpr qint64 kOtherRoom = 102;
    static constexpr qint64 kClient = 201;
    static constexpr qint64 kOtherClient = 202;

    void SetUp() override {
        settings.cs.mrjz = 5;
        session.operatorName = QStringLiteral("张会计");
        session.functionTitle = QStringLiteral("房屋信息");
        for (const QString& r : rightColumns())
            session.rights.insert(r);
        db->exec("insert into baseinfo(id,flag,code,expand4) values(11,16,'江南路1号','A栋')");
        db->exec("insert into baseinfo(id,flag,code,expand7,expand30,dxze,bm_id,expand5,expand4,"
                 "yj1,yj2,expand13,expand14,tp) values(101,4,'A#101','A栋','东区','N101',7,3000,"
                 "'800',500,300,50,20,'定房王五138')");
        db->exec("insert into baseinfo(id,flag,code,expand7,expand30,dxze,bm_id,expand5,expand4) "
                 "values(102,4,'A#102','A栋','东区','N102',7,1800,'0')");
        db->exec("insert into baseinfo(id,flag,name,expand2,expand4) values"
                 "(201,2,'张三','110101199003071234','13800000001'),"
                 "(202,2,'李四','110101198001011234','13900000002')");
    }

    void pickClient(QVariantMap& t, qint64 id = kClient) {
        // Reads the three columns by position, so their order in the select must match the map
        // keys below.
        const Row c = *db->selectOne("select name,expand2,expand4 from baseinfo where id=?", {id});
        t["kh_id"] = id;
        t["zkhname"] = c.text(0);
        t["sfzh"] = c.text(1);
        t["lxdh"] = c.text(2);
    }
    Row room(qint64 id) { return *db->selectOne("select * from baseinfo where id=?", {id}); }
    // Same query as room(): rooms and clients share the baseinfo table.
    Row client(qint64 id) { return *db->selectOne("select * from baseinfo where id=?", {id}); }
    int count(const QString& sql, const QVariantList& values = {}) {
        return db->scalar(sql, values).toInt();
    }
};
