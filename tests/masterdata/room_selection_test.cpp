/*
 * Tests roomSelectionQuery, which turns a RoomFilter into SQL and bound values that the test runs
 * itself. The fixture has room 1 rented with a closed and a current tenancy, room 2 vacant, and
 * room 3 rented with a current tenancy.
 */
#include "room_selection.h"

#include "database.h"
#include "temp_data.h"

#include <gtest/gtest.h>

namespace {

struct RoomSelectionTest : ::testing::Test {
    TempData data;
    std::unique_ptr<Database> db = data.openDb();

    void SetUp() override {
        db->exec("insert into baseinfo(id,flag,code,expand7,dxze,expand10,bm_id,yskye,zjyxq) "
                 "values(1,4,'A栋#101','A栋','N1',1,3,120.5,'2021-04-01'),"
                 "(2,4,'A栋#102','A栋','N2',0,2,0,null),"
                 "(3,4,'B栋#101','B栋','0',1,1,0,'2021-05-01')");
        db->exec("insert into client_into(id,fw_id,fw_code,zkhname,startdate,jzlx,istrue) "
                 "values(1,1,'A栋#101','旧客','2020-01-01','月交租',0),"
                 "(2,1,'A栋#101','王五','2021-01-01','季度交租',1),"
                 "(3,3,'B栋#101','李四','2021-02-01','月交租',1)");
    }

    // Returns the listed room codes in query order.
    QStringList rooms(const RoomFilter& f) {
        const RoomQuery q = roomSelectionQuery(*db, f);
        QStringList out;
        for (const Row& r : db->select(q.sql, q.values))
            out << r.text("code");
        return out;
    }
};

} // namespace

// Rows come in bm_id order (B栋#101 has 1, A栋#102 has 2, A栋#101 has 3). Room A栋#101 shows its
// current tenant 王五, not the closed 旧客, and the vacant room shows an empty tenant.
TEST_F(RoomSelectionTest, ListsInDisplayOrderWithTheCurrentTenant) {
    const RoomQuery q = roomSelectionQuery(*db, {});
    const std::vector<Row> rows = db->select(q.sql, q.values);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text("code"), "B栋#101");
    EXPECT_EQ(rows[2].text("zkhname"), "王五");
    EXPECT_EQ(rows[2].text("jzlx"), "季度交租");
    EXPECT_EQ(rows[2].date("startdate"), QDate(2021, 1, 1));
    EXPECT_EQ(rows[1].text("zkhname"), "");

    const RoomContext c = RoomContext::fromRow(rows[2]);
    EXPECT_EQ(c.id, 1);
    EXPECT_EQ(c.internalCode, "N1");
    // yskye 120.5 becomes 12050 fen.
    EXPECT_EQ(c.balance, Money::fromFen(12050));
    EXPECT_EQ(c.paidUntil, QDate(2021, 4, 1));
}

// The filter fields run mode, building, room, internal code, client, and the rented-only switch. A
// client name carried only by a closed tenancy (旧客) drops out and every room is listed, and '%' is
// matched as a plain character, so it finds nothing.
TEST_F(RoomSelectionTest, FiltersAndTheRentedOnlySwitch) {
    using M = RoomFilter::Mode;
    const struct {
        RoomFilter filter;
        QStringList found;
    } cases[] = {
        {{M::All, {}, {}, {}, {}, true}, {"B栋#101", "A栋#101"}},
        {{M::Building, "A栋", {}, {}, {}, true}, {"A栋#102", "A栋#101"}}, // links ignore the switch
        {{M::Building, {}, {}, {}, {}, true}, {"B栋#101", "A栋#102", "A栋#101"}},
        {{M::Search, {}, "101", {}, {}, false}, {"B栋#101", "A栋#101"}},
        {{M::Search, {}, {}, "N", {}, false}, {"A栋#102", "A栋#101"}},
        {{M::Search, {}, {}, {}, "王", false}, {"A栋#101"}},
        {{M::Search, {}, {}, {}, "旧客", false}, {"B栋#101", "A栋#102", "A栋#101"}},
        {{M::Search, {}, "102", {}, {}, true}, {}},
        {{M::Search, {}, "%", {}, {}, false}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rooms(c.filter), c.found)
            << c.filter.building.toStdString() << c.filter.room.toStdString()
            << c.filter.client.toStdString();
}
