/*
 * Checks that settings saves, bulk setting changes, a password change and starter-list seeding
 * either finish or leave the database as it was. Each runs through expectAtomic, and the count it
 * returns must reach a minimum.
 */
#include "basic_settings.h"
#include "clock.h"
#include "fault_injection.h"
#include "login_service.h"
#include "settings_mass_changes.h"
#include "starter_lists.h"
#include "tdm.h"
#include "temp_data.h"

#include <gtest/gtest.h>

namespace {

struct AppAtomicityTest : ::testing::Test {
    TempData data;
    FixedClock clock{QDate(2024, 3, 20)};
    std::unique_ptr<TDM> dm;

    void SetUp() override {
        dm = std::make_unique<TDM>(data.path(), clock);
        ASSERT_TRUE(dm->connect().ok);
        dm->session().rights.insert("expand17");
    }
    Database& db() { return *dm->db(); }
};

} // namespace

TEST_F(AppAtomicityTest, SettingsWritesAreAllOrNothing) {
    // A baseinfo row A101, with a client and two bills on it, so the two bulk changes have rows to
    // work on.
    db().exec("insert into baseinfo(id,flag,code,expand10,tq_ts) values(60,4,'A101',1,3)");
    db().exec("insert into client_into(id,fw_code,zkhname,istrue,tq_ts,rzzf) values"
              "(20,'A101','张三',1,3,2)");
    db().exec("insert into cb(id,fw_code,lxr,cb_update,cldate,isover,qfday,znj) values"
              "(1,'A101','张三','2024-02-10','2024-02-14',1,99,99),"
              "(2,'A101','张三','2024-03-10','2024-03-07',1,99,99)");

    EXPECT_GE(expectAtomic(db(), [&] { return applyLeadToAllRooms(*dm, "7").ok; }), 4);
    EXPECT_GE(expectAtomic(db(), [&] { return recomputeLateFees(*dm).ok; }), 5);

    BasicSettingsForm form = loadBasicSettings(*dm);
    form.comp = "阳光公寓";
    form.lxdh = "0755-1234567";
    form.mrjz = "10";
    // A failed save also leaves the settings in memory as the file holds them.
    EXPECT_GE(expectAtomic(db(),
                           [&] {
                               const bool ok = saveBasicSettings(*dm, form).outcome.ok;
                               // Checked inside the operation, so each run compares the company
                               // name held in memory with whether that run's save succeeded.
                               EXPECT_EQ(dm->settings().cs.comp == "阳光公寓", ok);
                               return ok;
                           }),
              4);
}

TEST_F(AppAtomicityTest, PasswordChangeIsAllOrNothing) {
    db().insert("baseinfo", {{"id", 50}, {"flag", 9}, {"code", "zhang"}, {"expand1", ""}});
    ASSERT_TRUE(attemptLogin(*dm, "zhang", "").outcome.ok);
    // Inserted again after login, so the change runs with the right whatever the login did to the
    // session.
    dm->session().rights.insert("expand17");
    EXPECT_GE(expectAtomic(db(), [&] { return changePassword(*dm, "zhang", "", "n1", "n1").ok; }),
              3);
    EXPECT_TRUE(attemptLogin(*dm, "zhang", "n1").outcome.ok);
}

TEST(StarterLists, AreWrittenAllOrNothingAndOnlyIntoEmptyLists) {
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
    EXPECT_GE(expectAtomic(*db,
                           [&] {
                               seedStarterLists(*db);
                               return true;
                           }),
              9);
    // Leaves one entry in the flag-305 list; a second seed must not refill it, and the flag-13
    // list keeps its five entries.
    db->exec("delete from baseinfo where flag=305 and code<>'现金'");
    seedStarterLists(*db);
    EXPECT_EQ(joined(*db, "select code from baseinfo where flag=305"), "现金");
    EXPECT_EQ(db->scalar("select count(*) from baseinfo where flag=13").toInt(), 5);
}
