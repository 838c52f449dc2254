#include "housekeeping.h"
#include "settings.h"
#include "temp_data.h"

#include <gtest/gtest.h>

namespace {

// A database with every defect the login housekeeping repairs.
void seedDefects(Database& db) {
    db.exec("insert into baseinfo(id,flag,code,expand10,bm_id,zjyxq,zjyxq_sd,tq_ts,yskye) values"
            "(10,4,'A#101',1,null,null,null,null,0),"               // rented, nothing set
            "(11,4,'A#102',0,3,null,null,null,250.5),"              // vacant with a balance
            "(12,4,'',0,4,null,null,null,0),"                       // no code
            "(13,4,null,0,5,null,null,null,0),"                     // no code
            "(14,4,'A#103',1,6,'2021-03-04','2021-02-28',3,0),"     // paid up to yesterday
            "(15,4,'A#104',1,7,'2021-03-10','2021-03-10',5,0),"     // due: receivable 03-05
            "(16,4,'A#105',1,8,'2021-04-01','2021-04-01',5,250.5)," // rented, owes 250.50
            "(20,2,'',null,null,null,null,null,0),"                 // client without a name
            "(21,2,'张三',7,null,null,null,null,0)");
    db.exec("update baseinfo set name=code where flag=2");
    db.exec("insert into client_into(id,fw_code,startdate,enddate,zjyxq,kdrq,istrue,jzlx) values"
            "(1,'A#101','2021-01-01','2021-05-01','2021-02-01',null,1,'月交租'),"
            "(2,'A#101','2021-02-01','2021-12-31','2021-03-01',null,1,'月交租'),"
            "(3,'A#103','2020-01-01','2021-04-30','2021-03-04','2020-01-02',1,'季度交租'),"
            "(4,'A#104','2020-01-01','2022-04-30','2021-03-10','2020-01-02',1,'月交租')");
    db.exec("insert into tf(id,tfdate) values(1,null),(2,'2021-01-01')");
    db.exec("insert into maxvalue(tablename,id) values('baseinfo',5)");
}

} // namespace

TEST(Housekeeping, RepairsEveryDefectAndCounts) {
    TempData data;
    auto db = data.openDb();
    seedDefects(*db);
    Settings s; // rs 5, mq 60
    const HomeCounters c = runLoginHousekeeping(*db, s, QDate(2021, 3, 5));

    EXPECT_EQ(db->scalar("select max(id) from maxvalue where tablename='baseinfo'").toInt(), 21);
    EXPECT_EQ(db->scalar("select bm_id from baseinfo where id=10").toInt(), 9999);
    EXPECT_EQ(db->scalar("select count(*) from baseinfo where id in (12,13,20)").toInt(), 0);
    EXPECT_EQ(db->scalar("select yskye from baseinfo where id=11").toDouble(), 0.0);
    // Only vacant rooms lose their balance: a tenant's debt is carried.
    EXPECT_EQ(db->scalar("select yskye from baseinfo where id=16").toDouble(), 250.5);
    EXPECT_EQ(db->scalar("select zjyxq from baseinfo where id=10").toString(), "2000-01-01");
    EXPECT_EQ(db->scalar("select zjyxq_sd from baseinfo where id=10").toString(), "2000-01-01");
    EXPECT_EQ(db->scalar("select tq_ts from baseinfo where id=10").toInt(), 5);
    EXPECT_EQ(db->scalar("select zjyxq_ys from baseinfo where id=10").toString(), "1999-12-27");
    EXPECT_EQ(db->scalar("select zjyxq_ys from baseinfo where id=14").toString(), "2021-03-01");
    EXPECT_EQ(db->scalar("select zjyxq_zx from client_into where id=1").toString(), "2021-02-01");
    EXPECT_EQ(db->scalar("select tfdate from tf where id=1").toString(), "2000-01-01");
    // The newest of two current tenancies of A#101 stays current.
    EXPECT_EQ(joined(*db, "select id from client_into where istrue=1 order by id"), "2,3,4");
    EXPECT_EQ(db->scalar("select tq_ts from client_into where id=2").toInt(), 5);
    EXPECT_EQ(db->scalar("select kdrq from client_into where id=2").toString(), "2021-02-01");
    EXPECT_EQ(db->scalar("select kdrq from client_into where id=3").toString(), "2020-01-02");

    EXPECT_EQ(c.arrears, 2);         // A#101 (2000-01-01) and A#103 (yesterday)
    EXPECT_EQ(c.vacant, 1);          // A#102
    EXPECT_EQ(c.rentDue, 1);         // A#104: receivable 03-05 <= today <= 03-10
    EXPECT_EQ(c.contractsEnding, 1); // A#103 ends 04-30, within 60 days

    // Running it again changes nothing.
    const HomeCounters again = runLoginHousekeeping(*db, s, QDate(2021, 3, 5));
    EXPECT_EQ(again.arrears, c.arrears);
    EXPECT_EQ(db->scalar("select count(*) from maxvalue").toInt(), 2);
}

TEST(Housekeeping, QxcbCopiesPaidUpDateOfMonthlyTenancies) {
    TempData data;
    auto db = data.openDb();
    seedDefects(*db);
    Settings s;
    s.login.qxcb = true;
    runLoginHousekeeping(*db, s, QDate(2021, 3, 5));
    // A#104 is monthly: its utilities date follows the rent date; A#103 (quarterly) keeps its own.
    EXPECT_EQ(db->scalar("select zjyxq_sd from baseinfo where id=15").toString(), "2021-03-10");
    EXPECT_EQ(db->scalar("select zjyxq_sd from baseinfo where id=14").toString(), "2021-02-28");
    EXPECT_EQ(db->scalar("select zjyxq_ys from baseinfo where id=14").toString(), "2021-02-25");
}

TEST(HomeCounters, BoundaryDays) {
    TempData data;
    auto db = data.openDb();
    db->exec("insert into baseinfo(id,flag,code,expand10,zjyxq,zjyxq_ys) values"
             "(1,4,'a',1,'2021-03-04','2021-02-27'),(2,4,'b',1,'2021-03-05','2021-02-28')");
    db->exec(
        "insert into client_into(id,enddate,istrue) values(1,'2021-05-04',1),(2,'2021-05-05',1),"
        "(3,'2021-02-26',1),(4,'2021-01-01',0)");
    Settings s;
    const HomeCounters c = computeHomeCounters(*db, s, QDate(2021, 3, 5));
    EXPECT_EQ(c.arrears, 1);         // paid up to yesterday counts, to today does not
    EXPECT_EQ(c.contractsEnding, 2); // 60 days ahead and already ended; 61 days does not
    EXPECT_EQ(c.rentDue, 1);
}
