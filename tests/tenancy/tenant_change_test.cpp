/*
 * Tests the tenant_change functions against a temporary database. currentTenant finds the live
 * tenancy of a room, changeTenant hands that tenancy to a newly created client, and editTenant
 * updates an existing client. Every test starts from the fixture's two rooms, client 50, a current
 * and a past tenancy and two bills. Each test compares rows or whole-table digests before and
 * after a call, to show both what was written and what was left untouched. A fixed clock and an
 * all-rights session are passed into every call, so results do not depend on the time or the
 * operator.
 */
#include "clock.h"
#include "fault_injection.h"
#include "guards.h"
#include "temp_data.h"
#include "tenancy_fixture.h"
#include "tenant_change.h"

#include <gtest/gtest.h>

using namespace tenancy_fixture;

namespace {

// Room 1 (A101) is let to 王五 (client 50), who also rented it before
// (tenancy 2, past); the tenancy has a paid and an open bill.
struct TenantChangeTest : ::testing::Test {
    // Declared before db because members are built in declaration order and db is opened from
    // data; db is also destroyed first.
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
    FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(9, 30))};
    // An operator holding every right, so the refusals tested below come from the input;
    // operatorWith({"isby8"}) supplies the session that lacks the data right.
    Session clerk = everyRight();

    void SetUp() override {
        addBuilding(*db);
        // The last argument marks A101 as let and A102 as vacant, which is why A102 is refused
        // later as not yet let.
        addRoom(*db, 1, "A101", true);
        addRoom(*db, 2, "A102", false);
        addClient(*db, 50, "王五", 1, "A101");
        addTenancy(
            *db,
            {{"id", 1}, {"fw_id", 1}, {"fw_code", "A101"}, {"kh_id", 50}, {"zkhname", "王五"}});
        // A past tenancy (istrue false) of the same room and client with its own phone, kept so
        // the tests can show that only the current tenancy 1 changes.
        addTenancy(*db, {{"id", 2},
                         {"fw_id", 1},
                         {"fw_code", "A101"},
                         {"kh_id", 50},
                         {"zkhname", "王五"},
                         {"istrue", false},
                         {"lxdh", "旧电话"}});
        // Bill 1 is settled (isover 1) and bill 2 is open; the change test checks through a digest
        // that neither is touched.
        db->exec("insert into cb(id,fw_id,fw_code,kh_id,lxr,istrue,isover,ysje) values"
                 "(1,1,'A101',50,'王五',1,1,1500),(2,1,'A101',50,'王五',1,0,1600)");
    }
    // The phone carries spaces on both sides so the tests can check that it is stored trimmed, as
    // "13900000000".
    static QVariantMap newcomer() {
        return {{"name", "李雷"},
                {"expand2", "110101199003071234"},
                {"expand4", " 13900000000 "},
                {"expand3", "韩梅梅"},
                {"expand1", "男"},
                {"qymc", "某公司"}};
    }
    Row tenancy(qint64 id) { return *db->selectOne("select * from client_into where id=?", {id}); }
    Row client(qint64 id) { return *db->selectOne("select * from baseinfo where id=?", {id}); }
};

} // namespace

// Tenancy 1 is returned rather than past tenancy 2, and a vacant room yields an empty result.
TEST_F(TenantChangeTest, FindsTheCurrentTenantOfARoom) {
    const auto tenant = tenant_change::currentTenant(*db, "A101");
    ASSERT_TRUE(tenant);
    EXPECT_EQ(tenant->tenancyId, 1);
    EXPECT_EQ(tenant->clientId, 50);
    EXPECT_EQ(tenant->name, "王五");
    EXPECT_FALSE(tenant_change::currentTenant(*db, "A102"));
}

TEST_F(TenantChangeTest, ANewTenantTakesOverTheTenancyAndItsBillsStay) {
    const Row before = tenancy(1);
    // The bill table's digest is taken before the change and must be identical afterwards.
    const auto bills = tableDigests(*db).value("cb");
    const Row oldClient = client(50);
    const auto saved =
        tenant_change::changeTenant(*db, clerk, clock, "栾栖舍", 1, "A101", newcomer());
    ASSERT_TRUE(saved.outcome.ok) << saved.outcome.message.toStdString();

    const Row fresh = client(saved.clientId);
    EXPECT_EQ(fresh.text("name"), "李雷");
    EXPECT_EQ(fresh.text("expand4"), "13900000000");
    EXPECT_EQ(fresh.text("expand3"), "韩梅梅");
    EXPECT_EQ(fresh.text("code"), QString::number(saved.clientId));
    EXPECT_EQ(fresh.text("zdb"), "A101");
    EXPECT_EQ(fresh.text("js_man"), "A101");
    EXPECT_EQ(fresh.integer("expand8"), 1);
    // expand7 takes the building name passed as the fourth argument of changeTenant.
    EXPECT_EQ(fresh.text("expand7"), "栾栖舍");
    EXPECT_TRUE(fresh.boolean("istrue"));

    const Row after = tenancy(1);
    EXPECT_EQ(after.integer("kh_id"), saved.clientId);
    EXPECT_EQ(after.text("zkhname"), "李雷");
    EXPECT_EQ(after.text("lxdh"), "13900000000");
    EXPECT_EQ(after.text("sfzh"), "110101199003071234");
    // The dates, amounts, balances and flags of the tenancy must survive a change of tenant; only
    // the client link, name, phone and identity number move.
    for (const char* kept : {"startdate", "enddate", "zjyxq", "jzlx", "jfdate", "ysje", "hj",
                             "sbyj", "yskye", "fw_id", "dj_h", "istrue"})
        EXPECT_EQ(after.value(kept), before.value(kept)) << kept;
    EXPECT_EQ(tenancy(2).text("zkhname"), "王五");
    EXPECT_EQ(tableDigests(*db).value("cb"), bills);
    // The outgoing client's row is not edited, so client 50 still points at A101.
    for (const char* kept : {"name", "zdb", "js_man", "expand8", "expand4"})
        EXPECT_EQ(client(50).value(kept), oldClient.value(kept)) << kept;
}

// Each case breaks one field of a valid newcomer or the session and expects its exact message and
// an unchanged database.
TEST_F(TenantChangeTest, RefusedChangesWriteNothing) {
    struct Case {
        const char* what;
        Session who;
        QString room;
        QString column;
        QString value;
        QString message;
    };
    const Case cases[] = {
        {"no data right", operatorWith({"isby8"}), "A101", "name", "李雷", guards::kNoDataRight},
        {"no name", clerk, "A101", "name", " ", "客户名称不能为空!"},
        {"no identity number", clerk, "A101", "expand2", "", "身份证号不能为空!"},
        {"room not let", clerk, "A102", "name", "李雷", "A102还没出租，请核对!"},
    };
    const auto before = tableDigests(*db);
    for (const Case& c : cases) {
        QVariantMap values = newcomer();
        values[c.column] = c.value;
        // Only the two fixture rooms are used, so A101 maps to id 1 and any other code to id 2.
        const qint64 room = c.room == "A101" ? 1 : 2;
        EXPECT_EQ(tenant_change::changeTenant(*db, c.who, clock, "", room, c.room, values)
                      .outcome.message,
                  c.message)
            << c.what;
        EXPECT_EQ(tableDigests(*db), before) << c.what;
    }
}

// The values include a new name and zdb, which editTenant must ignore: the name stays 王五 and zdb
// stays A101.
TEST_F(TenantChangeTest, EditingTheTenantCopiesPhoneAndIdentityIntoTheCurrentTenancy) {
    QVariantMap values{{"name", "改名"},
                       {"expand2", "220202198001011111"},
                       {"expand4", " 13700000000"},
                       {"qymc", "新单位"},
                       {"zdb", "不该写"}};
    ASSERT_TRUE(tenant_change::editTenant(*db, clerk, clock, 50, values).ok);
    const Row c = client(50);
    EXPECT_EQ(c.text("name"), "王五");
    EXPECT_EQ(c.text("expand2"), "220202198001011111");
    EXPECT_EQ(c.text("expand4"), "13700000000");
    EXPECT_EQ(c.text("qymc"), "新单位");
    EXPECT_EQ(c.text("zdb"), "A101");
    // Phone and identity number are copied into current tenancy 1 only; past tenancy 2 keeps 旧电话.
    EXPECT_EQ(tenancy(1).text("lxdh"), "13700000000");
    EXPECT_EQ(tenancy(1).text("sfzh"), "220202198001011111");
    EXPECT_EQ(tenancy(2).text("lxdh"), "旧电话");
    // Exactly one 修改 entry is written to log1 for the edited client.
    EXPECT_EQ(db->scalar("select count(*) from log1 where dz='修改' and zkhname='王五'").toInt(),
              1);

    const auto before = tableDigests(*db);
    EXPECT_EQ(tenant_change::editTenant(*db, operatorWith({"isby8"}), clock, 50, values).message,
              guards::kNoDataRight);
    // An unknown client id 999 fails, and like the refused right it leaves every table as it was.
    EXPECT_FALSE(tenant_change::editTenant(*db, clerk, clock, 999, values).ok);
    EXPECT_EQ(tableDigests(*db), before);
}

// Both functions run through expectAtomic, and its returned count must reach the bound given after
// each call; the change's bound of four matches the writes named below.
TEST_F(TenantChangeTest, ChangeAndEditAreAllOrNothing) {
    // id, client insert, link, tenancy
    EXPECT_GE(expectAtomic(*db,
                           [&] {
                               return tenant_change::changeTenant(*db, clerk, clock, "", 1, "A101",
                                                                  newcomer())
                                   .outcome.ok;
                           }),
              4);
    EXPECT_GE(
        expectAtomic(
            *db, [&] { return tenant_change::editTenant(*db, clerk, clock, 50, newcomer()).ok; }),
        2);
}
