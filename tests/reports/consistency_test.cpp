/*
 * Exercises the consistency module against a fresh SQLite file per test: the scan that rewrites
 * room occupancy and tenancy pay days, the five lists it offers, the single-record fixes, the data
 * tidy and its stages, and the command-line front end. Fixtures insert raw rows into baseinfo,
 * client_into, cb, tf and bfy, then call the code under test. Results are read back by plain SQL
 * through small helpers. The all-or-nothing tests hand each writing call to expectAtomic from the
 * fault-injection helpers and require its result to reach a minimum count.
 */
#include "cli_commands.h"
#include "clock.h"
#include "consistency.h"
#include "data_tidy.h"
#include "database.h"
#include "fault_injection.h"
#include "session.h"
#include "temp_data.h"

#include <QTextStream>
#include <gtest/gtest.h>

namespace {

using consistency::Check;

// Each test gets its own temporary data directory and database; the clock is fixed and is used
// only where a call takes one, as deleteStaleBill does.
class Consistency : public ::testing::Test {
protected:
    // consistency::list builds the SQL and bound values for one check, so the rows come back in
    // the order that query sets, not the order of insertion.
    std::vector<Row> listed(Check check) {
        const consistency::Query q = consistency::list(*db, check);
        return db->select(q.sql, q.values);
    }
    // A null column reads as an empty string here; the tenancy without a room shows up as "" in
    // the cycle list.
    QStringList codes(Check check, const char* column) {
        QStringList out;
        for (const Row& r : listed(check))
            out << r.text(QLatin1String(column));
        return out;
    }
    QVariant value(const char* sql, const QVariantList& values = {}) {
        return db->scalar(QString::fromUtf8(sql), values);
    }

    TempData data;
    // It depends on data, so data must stay declared above it: members are built in declaration
    // order.
    std::unique_ptr<Database> db = data.openDb();
    FixedClock clock{QDateTime(QDate(2024, 6, 8), QTime(9, 0))};
};

// A#1 is let but marked vacant, A#2 marked let without a tenancy; A#3 is paid
// until the 15th while its last receipt says July; A#4 was never given a
// paid-until date. Buildings: "A" and one without a name.
class Scan : public Consistency {
protected:
    // The scan runs once the rows are in, so every Scan test starts from the state the scan
    // leaves; expand10 is the let flag and istrue marks an active tenancy.
    Scan() {
        db->exec("insert into baseinfo(id,flag,code,expand7,expand10,zjyxq,bm_id) values"
                 "(1,4,'A#1','A',0,'2024-06-30',1),(2,4,'A#2','A',1,'2024-06-30',2),"
                 "(3,4,'A#3','Z',1,'2024-06-15',3),(4,4,'A#4',null,1,'2000-01-01',4)");
        db->exec("insert into baseinfo(id,flag,expand4) values(10,16,'A'),(11,16,null)");
        db->exec("insert into client_into(id,fw_id,fw_code,zkhname,jzlx,jfdate,istrue) values"
                 "(1,1,'A#1','甲','50年交租',5,1),(3,3,'A#3','丙','按天交租',0,1),"
                 "(4,4,'A#4','丁',null,7,1),(5,null,null,'无房',null,1,1),"
                 "(6,2,'A#2','旧客','月交租',5,0)");
        db->exec("insert into cb(id,fw_id,fw_code,lxr,thismonth,zjyxq,fwzj,isover,istrue) values"
                 "(1,3,'A#3','丙','202405','2024-07-15',100,1,1),"
                 "(2,1,'A#1','甲','202405',null,100,0,1),(3,1,'A#1','甲','202406',null,100,0,1),"
                 "(4,1,'A#1','甲','202404',null,0,0,1)");
        consistency::scan(*db);
    }
};

// Room 1 has an active tenancy, so it becomes let; room 2 has only the ended one, so it becomes
// vacant. Pay days are taken from the room's paid-until date for active tenancies only; the ended
// tenancy keeps its 5.
TEST_F(Scan, OccupancyAndPaydaysFollowTheTenancies) {
    EXPECT_EQ(value("select expand10 from baseinfo where id=1").toInt(), 1);
    EXPECT_EQ(value("select expand10 from baseinfo where id=2").toInt(), 0);
    EXPECT_EQ(value("select jfdate from client_into where id=1").toInt(), 0);  // paid to the 30th
    EXPECT_EQ(value("select jfdate from client_into where id=3").toInt(), 15); // to the 15th
    EXPECT_EQ(value("select jfdate from client_into where id=6").toInt(), 5);  // ended: left
    // Paid until 2000-01-01, the room's placeholder date, is still a paid-until day: the 1st.
    EXPECT_EQ(value("select jfdate from client_into where id=4").toInt(), 1);
}

// A#3 is paid until the 15th while its closed receipt runs to 2024-07-15, so it is listed with
// that date; A#4 has no receipt, so www_date is null.
TEST_F(Scan, EachCheckFindsItsFault) {
    const std::vector<Row> paid = listed(Check::PaidUntil);
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[0].text("code"), "A#3");
    EXPECT_EQ(paid[0].text("www_date"), "2024-07-15");
    EXPECT_EQ(paid[0].text("zkhname"), QStringLiteral("丙"));
    EXPECT_EQ(paid[1].text("code"), "A#4");
    EXPECT_TRUE(paid[1].isNull("www_date"));

    // A room without a building name is found too, and a nameless building
    // does not hide the others.
    EXPECT_EQ(codes(Check::NoBuilding, "code"), QStringList({"A#3", "A#4"}));
    // "50年交租" is a cycle; a daily or missing one is not.
    EXPECT_EQ(codes(Check::Cycle, "fw_code"), QStringList({"A#3", "A#4", ""}));
    // Only an open rent bill of a month before the paid-until month is stale.
    EXPECT_EQ(codes(Check::StaleBill, "id"), QStringList({"2"}));
}

// Deposit totals are compared in whole fen with the sum of the four
// deposits; recorded tenancies are listed, never rewritten.
TEST_F(Consistency, ADepositTotalThatIsNotTheSumOfTheDepositsIsListed) {
    // A#1: 800+100+50+50 is 1000, a match. A#2: 800 against 1000, listed. A#3: null total against
    // zeros, a match. A#4: 0.1+0.2 against 0.3, equal once in fen. A#5: 500 with no deposits,
    // listed. A#6 has ended and is skipped.
    db->exec("insert into client_into(id,fw_code,zkhname,sbyj,yj1,yj2,yj3,yj4,istrue) values"
             "(1,'A#1','合',1000,800,100,50,50,1),(2,'A#2','差',1000,800,null,null,null,1),"
             "(3,'A#3','无',null,0,0,0,0,1),(4,'A#4','分',0.3,0.1,0.2,null,null,1),"
             "(5,'A#5','空',500,null,null,null,null,1),(6,'A#6','退',1000,0,0,0,0,0)");
    consistency::scan(*db);
    EXPECT_EQ(codes(Check::DepositTotal, "fw_code"), QStringList({"A#2", "A#5"}));
    EXPECT_EQ(value("select sbyj from client_into where id=2").toDouble(), 1000);
    EXPECT_EQ(consistency::kChecks[4], Check::DepositTotal); // listed fifth
}

// The building is written to expand30, not to the expand7 the sample set, and the rescan then no
// longer lists A#3 as having no building.
TEST_F(Scan, TheFixesWriteTheChosenValues) {
    ASSERT_TRUE(consistency::savePaidUntil(*db, 3, QDate(2024, 7, 15)));
    ASSERT_TRUE(consistency::saveBuilding(*db, 3, "A"));
    ASSERT_TRUE(consistency::saveCycle(*db, 3, QStringLiteral("月交租")));
    EXPECT_EQ(value("select zjyxq from baseinfo where id=3").toString(), "2024-07-15");
    EXPECT_EQ(value("select expand30 from baseinfo where id=3").toString(), "A");
    consistency::scan(*db);
    EXPECT_EQ(codes(Check::PaidUntil, "code"), QStringList({"A#4"}));
    EXPECT_EQ(codes(Check::NoBuilding, "code"), QStringList({"A#4"}));
    EXPECT_EQ(codes(Check::Cycle, "fw_code"), QStringList({"A#4", ""}));

    // The operator name is copied into the log1 entry the deletion writes, along with the bill's
    // room code.
    Session clerk;
    clerk.operatorName = QStringLiteral("管理员");
    EXPECT_GE(
        expectAtomic(*db, [&] { return consistency::deleteStaleBill(*db, clerk, clock, 2).ok; }),
        2);
    EXPECT_EQ(value("select count(*) from cb where id=2").toInt(), 0);
    EXPECT_EQ(
        value("select fw_code from log1 where gn='系统错位智能识别' and dz='删除抄表'").toString(),
        "A#1");
    // The bill is already gone, so a second deletion of the same id reports failure.
    EXPECT_FALSE(consistency::deleteStaleBill(*db, clerk, clock, 2));
}

// Room 1 is made vacant and its pay day stale again, so this scan has rows to rewrite.
TEST_F(Scan, TheScanIsAllOrNothing) {
    db->exec("update baseinfo set expand10=0 where id=1");
    db->exec("update client_into set jfdate=5 where id=1");
    EXPECT_GE(expectAtomic(*db,
                           [&] {
                               consistency::scan(*db);
                               return true;
                           }),
              6);
}

// One room whose code, building and type changed, its tenant renamed in the
// client record, a client with no tenancy, one without a name.
class Tidy : public Consistency {
protected:
    // The flag-13 row with id 7 names the type that the room's expand8 points at; client 22 has an
    // empty name and is removed by the tidy.
    Tidy() {
        db->exec("insert into baseinfo(id,flag,code) values(7,13,'单间')");
        db->exec("insert into baseinfo(id,flag,code,expand7,expand30,expand8,fwlx,expand10,dxze,"
                 "bm_id,bl1,bl2,rssh) values(1,4,'B#1','B','A',7,'旧',0,'N1',null,0,null,null)");
        db->exec("insert into baseinfo(id,flag,name,expand2,expand4,expand8,istrue) values"
                 "(20,2,'新名','110 101',' 139 0000',1,1),(21,2,'无租',null,'138',1,1),"
                 "(22,2,'',null,null,0,1)");
        db->exec("insert into baseinfo(id,flag,code,expand24) values(30,8,'B#1',null)");
        db->exec("insert into client_into(id,fw_id,fw_code,glc,kh_id,zkhname,lxdh,hth,startdate,"
                 "istrue,bszj) values(1,1,'B#1','A',20,'旧名','',null,'2024-01-01',1,null),"
                 "(2,1,'B#1','A',99,'走了的人','135','H2','2023-01-01',0,0),"
                 "(3,null,null,null,98,'孤客','137','H3','2024-02-01',1,0)");
        db->exec("insert into cb(id,fw_id,fw_code,glc,kh_id,lxr,lxdh,thismonth,isover,istrue) "
                 "values(1,1,'A#1','A',20,'旧名',null,'202406',0,1),"
                 "(2,1,'B#1','A',20,'新名',null,'202405',1,1),"
                 "(3,null,null,null,98,'孤客','137','202406',0,1),"
                 "(4,null,null,null,98,'孤客','137','202405',1,1)");
        db->exec("insert into tf(id,fw_code,lxr,glc) values(1,'B#1','走了的人','A')");
        db->exec("insert into bfy(id,code,khname,glc) values(1,'B#1','新名','A')");
    }
};

// Stage failures end up in the outcome message, which is shown if the assertion fails.
TEST_F(Tidy, EveryCopyIsRewrittenFromItsMaster) {
    const data_tidy::Tidied tidied = data_tidy::run(*db);
    ASSERT_TRUE(tidied.outcome) << tidied.outcome.message.toStdString();
    EXPECT_EQ(tidied.outcome.message, data_tidy::kDone);
    ASSERT_EQ(tidied.changed.size(), 7u);

    const Row room = *db->selectOne("select * from baseinfo where id=1");
    EXPECT_EQ(room.text("fwlx"), QStringLiteral("单间"));
    EXPECT_TRUE(room.boolean("expand10"));
    EXPECT_EQ(room.integer("bm_id"), 0);
    EXPECT_EQ(room.text("expand30"), "B");
    EXPECT_EQ(room.integer("bl1"), 1);
    EXPECT_EQ(room.integer("rssh"), 0);

    const Row tenancy = *db->selectOne("select * from client_into where id=1");
    EXPECT_EQ(tenancy.text("zkhname"), QStringLiteral("新名"));
    // The tenancy keeps the client's phone with its spaces, while the client record below loses
    // them, so the copy is taken before the numbers are stripped.
    EXPECT_EQ(tenancy.text("lxdh"), " 139 0000"); // the client's phone as it stood
    EXPECT_EQ(tenancy.text("fw_code"), "B#1");
    EXPECT_EQ(tenancy.text("fwcode"), "N1");
    EXPECT_EQ(tenancy.text("glc"), "B");
    EXPECT_EQ(tenancy.text("hth"), "1");
    EXPECT_DOUBLE_EQ(tenancy.number("bszj"), 0);
    // A tenancy or open bill whose client record is gone loses the copied
    // name and phone; a closed bill keeps what it was collected under.
    EXPECT_EQ(value("select zkhname from client_into where id=3").toString(), "");
    EXPECT_EQ(value("select lxdh from client_into where id=3").toString(), "");
    EXPECT_EQ(value("select lxr from cb where id=3").toString(), "");
    EXPECT_EQ(value("select lxdh from cb where id=3").toString(), "");
    EXPECT_EQ(value("select lxr from cb where id=4").toString(), QStringLiteral("孤客"));
    EXPECT_EQ(value("select zkhname from client_into where id=2").toString(),
              QStringLiteral("走了的人")); // ended tenancies are not the tidy's

    const Row bill = *db->selectOne("select * from cb where id=1");
    EXPECT_EQ(bill.text("lxr"), QStringLiteral("新名"));
    EXPECT_EQ(bill.text("fw_code"), "B#1");
    EXPECT_EQ(bill.text("hth"), "1");
    // Closed documents of the room take its building too.
    EXPECT_EQ(value("select glc from cb where id=2").toString(), "B");
    EXPECT_EQ(value("select hth from cb where id=2").toString(), "1");
    EXPECT_EQ(value("select glc from tf where id=1").toString(), "B");
    EXPECT_EQ(value("select glc from bfy where id=1").toString(), "B");
    EXPECT_EQ(value("select hth from bfy where id=1").toString(), "1");
    EXPECT_EQ(value("select glc from client_into where id=2").toString(), "B");
    EXPECT_EQ(value("select expand30 from baseinfo where id=30").toString(), "B");
    // Room B#1 has id 1, its building is B, and the flag-8 row 30 shares its code.
    EXPECT_EQ(value("select expand24 from baseinfo where id=30").toInt(), 30);

    const Row client = *db->selectOne("select * from baseinfo where id=20");
    EXPECT_EQ(client.text("js_man"), "B#1");
    EXPECT_EQ(client.text("zjyxq"), "2024-01-01");
    EXPECT_EQ(client.text("zdb"), "B#1");
    EXPECT_EQ(client.text("expand2"), "110101");
    EXPECT_EQ(client.text("expand4"), "1390000");
    const Row alone = *db->selectOne("select * from baseinfo where id=21");
    EXPECT_EQ(alone.integer("expand8"), 0);
    EXPECT_EQ(alone.text("js_man"), "");
    EXPECT_TRUE(alone.isNull("expand2")); // no number: left alone
    EXPECT_EQ(value("select count(*) from baseinfo where id=22").toInt(), 0);
}

// Each stage from 0 through kClosing is run alone, so a stage has to roll back by itself without
// relying on the stages around it.
TEST_F(Tidy, EachStageIsAllOrNothing) {
    for (int stage = 0; stage <= data_tidy::kClosing; ++stage) {
        SCOPED_TRACE(stage);
        EXPECT_GE(expectAtomic(*db,
                               [&] {
                                   data_tidy::runStage(*db, stage);
                                   return true;
                               }),
                  1);
    }
}

TEST_F(Tidy, AFailedStageEndsTheStagesButTheClosingStepsRun) {
    // Only the statement carrying js_man=? fails, so every other statement of the run goes
    // through.
    db->setStatementObserver([](const QString& sql) {
        if (sql.contains(QLatin1String("js_man=?")))
            throw DbError(QStringLiteral("磁盘已满"));
    });
    const data_tidy::Tidied tidied = data_tidy::run(*db);
    // The observer is cleared before the checks below, so their queries run unobserved.
    db->setStatementObserver({});
    EXPECT_FALSE(tidied.outcome);
    EXPECT_TRUE(tidied.outcome.message.contains(QStringLiteral("第4步")))
        << tidied.outcome.message.toStdString();
    // Stage 3 committed before the failure and stays, stage 5 never started, yet the closing steps
    // still removed the nameless client.
    EXPECT_EQ(tidied.changed.size(), 5u); // stages 0-3 and the closing steps
    EXPECT_EQ(value("select bm_id from baseinfo where id=1").toInt(), 0);     // stage 3 kept
    EXPECT_TRUE(value("select expand24 from baseinfo where id=30").isNull()); // stage 5 not run
    EXPECT_EQ(value("select count(*) from baseinfo where id=22").toInt(), 0); // closing ran
}

// The data directory is appended to the caller's arguments. Standard error is captured but
// dropped, and the output stream is flushed so the string holds everything written.
int cli(QStringList args, const QString& dir, QString* out = nullptr) {
    args << "--data" << dir;
    QString o, e;
    QTextStream os(&o), es(&e);
    const int code = runCli(args, os, es);
    os.flush();
    if (out)
        *out = o;
    return code;
}

// The database is opened in its own block so it is closed before the CLI opens the same file;
// create=false makes opening fail if init did not create it.
TEST(ConsistencyCli, ScanListsAndTidyCounts) {
    TempData data;
    ASSERT_EQ(cli({"init"}, data.path()), 0);
    {
        Database::Options options;
        options.create = false;
        auto db = Database::openSqlite(data.file("fw.db"), options);
        // A#1 sits in building Z, which is not a building record. It keeps the placeholder
        // paid-until date, is let on a daily cycle, and has deposits of 1000 against a total of
        // 900, so checks 1, 2, 3 and 5 each list it once. Check 5 is DepositTotal, fifth in
        // kChecks.
        db->exec("insert into baseinfo(id,flag,code,expand7,expand10,zjyxq) values"
                 "(1001,4,'A#1','Z',1,'2000-01-01')");
        db->exec("insert into client_into(id,fw_id,fw_code,zkhname,jzlx,sbyj,yj1,istrue) values"
                 "(1,1001,'A#1','甲','按天交租',900,1000,1)");
    }
    QString out;
    ASSERT_EQ(cli({"scan"}, data.path(), &out), 0);
    EXPECT_EQ(out.count("\"check\":1"), 1) << out.toStdString();
    EXPECT_EQ(out.count("\"check\":2"), 1);
    EXPECT_EQ(out.count("\"check\":3"), 1);
    EXPECT_EQ(out.count("\"check\":5"), 1);
    ASSERT_EQ(cli({"tidy"}, data.path(), &out), 0);
    // Tidy output is a JSON object that starts with the closing-step count.
    EXPECT_TRUE(out.startsWith("{\"closing\":")) << out.toStdString();
}

} // namespace
