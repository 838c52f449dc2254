/*
 * Checks that database writes either finish completely or leave nothing behind.
 * failStatementAfter(k) arms a switch on Database that makes the k-th following statement throw a
 * DbError of kind Injected. expectAtomic, from fault_injection.h, runs an operation under such
 * faults and reports a failure that names the table left half-written. Its result is held to a
 * minimum in each test. The last test does the same by hand for the login housekeeping, comparing
 * table digests after every possible failing statement.
 */
#include "clock.h"
#include "database.h"
#include "doc_numbers.h"
#include "fault_injection.h"
#include "housekeeping.h"
#include "id_allocator.h"
#include "record_log.h"
#include "session.h"
#include "settings.h"
#include "temp_data.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

struct AtomicityTest : ::testing::Test {
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
    FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(10, 11, 12))};
    Session session = [] {
        Session s;
        s.operatorName = QStringLiteral("张会计");
        s.functionTitle = QStringLiteral("房屋类型");
        s.office = QStringLiteral("东区管理处");
        return s;
    }();
};

} // namespace

TEST_F(AtomicityTest, TheFaultSwitchFailsExactlyTheStatementAskedFor) {
    // The first statement runs; the second throws. Once it has fired, the switch is spent, and
    // only id 1 is stored.
    db->failStatementAfter(2);
    EXPECT_NO_THROW(db->exec("insert into maxvalue(tablename,id) values('cb',1)"));
    try {
        db->exec("insert into maxvalue(tablename,id) values('cb',2)");
        FAIL() << "the second statement ran";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Injected);
        EXPECT_TRUE(e.sql().contains("insert into maxvalue"));
    }
    EXPECT_FALSE(db->faultPending());
    EXPECT_EQ(joined(*db, "select id from maxvalue"), "1");

    // A rollback is never the failing statement, so a failed commit still undoes.
    db->failStatementAfter(3);
    {
        // With the begin and the insert counted first, the third statement is the commit. Leaving
        // the block must then roll back, so the depth returns to 0 and id 3 is gone.
        Transaction tx(*db);
        db->exec("insert into maxvalue(tablename,id) values('cb',3)");
        EXPECT_THROW(tx.commit(), DbError);
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(db->scalar("select count(*) from maxvalue").toInt(), 1);
}

TEST_F(AtomicityTest, TheHelperCatchesAnOperationThatIsNotAtomic) {
    // Two writes without a transaction: a fault at the second keeps the first.
    const auto halfDone = [&] {
        db->exec("insert into maxvalue(tablename,id) values('cb',1)");
        db->exec("insert into maxvalue(tablename,id) values('cb',2)");
        return true;
    };
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // The fake reporter collects expectAtomic's failures instead of failing this test, so the
        // test can check that two unguarded inserts are caught and that the message names
        // maxvalue.
        expectAtomic(*db, halfDone);
    }
    ASSERT_GE(failures.size(), 1);
    EXPECT_TRUE(std::string(failures.GetTestPartResult(0).message()).find("maxvalue") !=
                std::string::npos);
}

TEST_F(AtomicityTest, IdsAndRecordWritesAreAllOrNothing) {
    EXPECT_GE(expectAtomic(*db, [&] { return nextId(*db, "cb") > 0; }), 4);
    db->exec("insert into bfy(id) values(41)");
    // bfy ids follow the rows in bfy, so after row 41 the next id must be 42 whichever statement
    // fails.
    EXPECT_GE(expectAtomic(*db, [&] { return nextId(*db, "bfy") == 42; }), 5);

    // A document number is taken in the writing transaction together with its row.
    EXPECT_GE(expectAtomic(*db,
                           [&] {
                               Transaction tx(*db);
                               const DocNumber n = nextDocNumber(*db, DocKind::OtherIncome);
                               db->insert("baseinfo", {{"id", nextId(*db, "baseinfo")},
                                                       {"flag", 3},
                                                       {"dj_h", n.number.value_or("")}});
                               tx.commit();
                               return true;
                           }),
              6);

    recordlog::SaveRequest added{"baseinfo", 900, true, {{"flag", 66}, {"code", "一室"}},
                                 "一室",     {}};
    EXPECT_GE(expectAtomic(*db,
                           [&] {
                               recordlog::save(*db, session, clock, added);
                               return true;
                           }),
              4);
    recordlog::SaveRequest changed{"baseinfo", 900, false, {{"code", "两室"}}, "两室", {}};
    EXPECT_GE(expectAtomic(*db,
                           [&] {
                               recordlog::save(*db, session, clock, changed);
                               return true;
                           }),
              4);
    EXPECT_GE(expectAtomic(*db,
                           [&] {
                               recordlog::remove(*db, session, clock, "baseinfo", 900, "两室");
                               return true;
                           }),
              4);
}

// The login repairs run together: a fault leaves either every repair or none.
TEST(HousekeepingAtomicity, AFaultKeepsAllOrNoneOfTheRepairs) {
    TempData data;
    auto db = data.openDb();
    // Empties the four tables and fills in rows the housekeeping changes, so every pass starts
    // from the same state.
    const auto seed = [&db] {
        for (const char* table : {"baseinfo", "client_into", "tf", "maxvalue"})
            db->exec(QStringLiteral("delete from %1").arg(table));
        db->exec("insert into baseinfo(id,flag,code,name,expand10,bm_id) values"
                 "(10,4,'A#101',null,1,null),(11,4,'',null,0,3),(20,2,null,'',null,null)");
        db->exec("insert into client_into(id,fw_code,istrue) values(1,'A#101',1),(2,'A#101',1)");
        db->exec("insert into tf(id,tfdate) values(1,null)");
    };
    const Settings settings;
    const QDate today(2021, 3, 5);
    seed();
    const auto before = tableDigests(*db);
    const qint64 start = db->statementsRun();
    // A run without faults gives the repaired digests and the number of statements to fail. More
    // than 10 makes sure the loop tries many points.
    runLoginHousekeeping(*db, settings, today);
    const int statements = static_cast<int>(db->statementsRun() - start);
    const auto repaired = tableDigests(*db);
    ASSERT_TRUE(repaired != before);
    ASSERT_GT(statements, 10);

    for (int k = 1; k <= statements; ++k) {
        SCOPED_TRACE(k);
        seed();
        // The switch always fires, because k never exceeds the number of statements a clean run
        // takes. runLoginHousekeeping is expected to return rather than throw, and to leave no
        // transaction open.
        db->failStatementAfter(k);
        runLoginHousekeeping(*db, settings, today);
        EXPECT_FALSE(db->faultPending());
        // Clears the switch before the digests are read.
        db->failStatementAfter(0);
        EXPECT_EQ(db->transactionDepth(), 0);
        const auto after = tableDigests(*db);
        EXPECT_TRUE(after == before || after == repaired);
    }
}
