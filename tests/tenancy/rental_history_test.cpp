/*
 * Exercises the rental_history functions against a temporary database. SetUp seeds four baseinfo
 * rows, three with flag 2 and one with flag 4 that repeats row 1's name, and grants admin every
 * right column while clerk gets none added. names runs a query's SQL with its bound values, so the
 * listing is checked for order as well as membership. save and remove take the database, a session
 * and the fixed clock, and both calls made as clerk must come back with guards::kNoDataRight.
 */
#include "clock.h"
#include "fault_injection.h"
#include "guards.h"
#include "rental_history.h"
#include "session.h"
#include "temp_data.h"

#include <gtest/gtest.h>

namespace {

struct RentalHistoryTest : ::testing::Test {
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
    FixedClock clock{QDate(2021, 3, 5)};
    Session admin;
    Session clerk;

    void SetUp() override {
        admin.operatorName = "张会计";
        for (const QString& r : rightColumns())
            admin.rights.insert(r);
        // Row 3's name holds an underscore so the search can be shown to match it literally; row 4
        // is flag 4, so the listing and the deletes must skip it.
        db->exec("insert into baseinfo(id,flag,name,expand2,expand4,istrue,js_man,zjyxq) values"
                 "(1,2,'张三','110','138',1,'A#101','2020-01-02'),"
                 "(2,2,'李四','220','139',0,'',null),"
                 "(3,2,'王_五','330','136',1,'',null),"
                 "(4,4,'张三','','',1,'',null)");
    }
    // Collects the name column in the order the database returns the rows.
    QStringList names(const rental_history::Query& q) {
        QStringList out;
        for (const Row& r : db->select(q.sql, q.values))
            out << r.text("name");
        return out;
    }
};

} // namespace

TEST_F(RentalHistoryTest, ListsEveryClientNewestFirst) {
    const QStringList all = {"王_五", "李四", "张三"};
    EXPECT_EQ(names(rental_history::listQuery()), all);
    EXPECT_EQ(names(rental_history::listQuery("", "", "")), all);
    EXPECT_EQ(names(rental_history::listQuery("李")), QStringList({"李四"}));
    // The phones 138, 139 and 136 all contain '13', so this filter keeps every row.
    EXPECT_EQ(names(rental_history::listQuery("", "13")), all);
    EXPECT_EQ(names(rental_history::listQuery("", "", "2")), QStringList({"李四"}));
    EXPECT_EQ(names(rental_history::listQuery("_")), QStringList({"王_五"}));
    // Filters combine: the name matches only row 1 and the phone only row 2, so nothing is left.
    EXPECT_EQ(names(rental_history::listQuery("张", "139")), QStringList());
}

TEST_F(RentalHistoryTest, SaveKeepsTheDatesAndTheMark) {
    EXPECT_EQ(rental_history::save(*db, clerk, clock, {1, {}, {}, false}).message,
              guards::kNoDataRight);
    ASSERT_TRUE(
        rental_history::save(*db, admin, clock, {1, QDate(2020, 1, 2), QDate(2021, 3, 1), false})
            .ok);
    const Row r = *db->selectOne("select * from baseinfo where id=1");
    EXPECT_EQ(r.date("zjyxq"), QDate(2020, 1, 2));
    EXPECT_EQ(r.date("js_date"), QDate(2021, 3, 1));
    EXPECT_FALSE(r.boolean("istrue"));
    EXPECT_EQ(r.text("js_man"), "A#101");
    ASSERT_TRUE(rental_history::save(*db, admin, clock, {1, {}, {}, true}).ok);
    EXPECT_TRUE(db->selectOne("select * from baseinfo where id=1")->isNull("zjyxq"));
    EXPECT_FALSE(rental_history::save(*db, admin, clock, {4, {}, {}, true}).ok) << "a room";
}

TEST_F(RentalHistoryTest, DeleteRemovesTheClientEvenWithATenancy) {
    // A live tenancy row for client 1 neither blocks the delete nor is removed with it.
    db->exec("insert into client_into(id,fw_id,kh_id,zkhname,istrue) values(1,4,1,'张三',1)");
    EXPECT_EQ(rental_history::remove(*db, clerk, clock, 1).message, guards::kNoDataRight);
    // The last run of the check is the delete that goes through.
    expectAtomic(*db, [&] { return rental_history::remove(*db, admin, clock, 1).ok; });
    EXPECT_FALSE(db->exists("select id from baseinfo where id=1"));
    EXPECT_TRUE(db->exists("select id from client_into where kh_id=1 and zkhname='张三'"));
    EXPECT_TRUE(db->exists("select id from baseinfo where id=4")) << "not a client";
    EXPECT_FALSE(rental_history::remove(*db, admin, clock, 4).ok);
}
