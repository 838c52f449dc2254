/*
 * Test base for the master-data controller: each test gets its own temporary database, a clock
 * fixed at one moment, a Tclass_ctr_Baseinfo over both, an operator holding every right column and
 * one holding none. The helpers save through the controller with the session set as for a function
 * code, insert bare room rows and count query results.
 */
#pragma once

#include "clock.h"
#include "ctr_baseinfo.h"
#include "database.h"
#include "session.h"
#include "temp_data.h"

#include <gtest/gtest.h>

// A fresh database, a fixed day and operators with and without rights.
struct BaseinfoTest : ::testing::Test {
    TempData data;
    // Members are built in declaration order, so db must follow data, and ctr must follow db and
    // clock.
    std::unique_ptr<Database> db = data.openDb();
    FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(10, 11, 12))};
    Tclass_ctr_Baseinfo ctr{*db, clock};

    static Session operatorWith(const QString& name, const QStringList& rights) {
        Session s;
        s.operatorName = name;
        for (const QString& r : rights)
            s.rights.insert(r);
        s.office = QStringLiteral("东区");
        return s;
    }
    Session admin = operatorWith("张会计", rightColumns());
    Session clerk = operatorWith("小李", {});

    // The session as the dispatcher leaves it for a function code.
    static Session in(Session s, int code) {
        s.functionCode = code;
        // The code must be one that kindOf has a kind for, because the title is read straight from
        // its result.
        s.functionTitle = baseinfo::kindOf(code)->title;
        return s;
    }

    // A failed save is reported through EXPECT_TRUE, which lets the test go on.
    qint64 saved(const Session& s, int code, QVariantMap values, qint64 id = 0) {
        const BaseinfoSaved r = ctr.save(in(s, code), code, {id, std::move(values)});
        EXPECT_TRUE(r.outcome.ok) << r.outcome.message.toStdString();
        return r.id;
    }
    Outcome saveOutcome(const Session& s, int code, QVariantMap values, qint64 id = 0) {
        return ctr.save(in(s, code), code, {id, std::move(values)}).outcome;
    }
    qint64 room(const QString& code, qint64 typeId = 0, bool rented = false) {
        // The new id is the largest id plus 100 (100 in an empty table). The row is its own bm_id,
        // and expand7 is the code before '#', so "A栋#101" gets "A栋".
        const qint64 id = db->scalar("select coalesce(max(id),0)+100 from baseinfo").toLongLong();
        db->exec("insert into baseinfo(id,flag,code,expand8,expand10,bm_id,expand7) "
                 "values(?,4,?,?,?,?,?)",
                 {id, code, typeId, rented, id, code.section('#', 0, 0)});
        return id;
    }
    int count(const QString& sql, const QVariantList& values = {}) {
        return db->scalar(sql, values).toInt();
    }
};
