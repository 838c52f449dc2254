/*
 * Tests the clients functions directly against the fixture database: save with its defaults,
 * refusals and log entries; applyIdNumber filling fields from an identity-card number; the delete
 * check and delete; quickAdd; and the list and selection queries. Saves go through admin unless a
 * test is about rights.
 */
#include "baseinfo_fixture.h"
#include "clients.h"
#include "fault_injection.h"
#include "guards.h"
#include "util/region_table.h"

namespace {

struct ClientsTest : BaseinfoTest {
    const QString company = QStringLiteral("澄岭物业");

    // In the form's values, expand2 holds the id number and expand4 the phone.
    QVariantMap client(const QString& name, const QString& idNumber, const QString& phone = {}) {
        return {{"name", name}, {"expand2", idNumber}, {"expand4", phone}};
    }
    qint64 saved(QVariantMap values, qint64 id = 0) {
        const clients::Saved r = clients::save(*db, admin, clock, company, id, std::move(values));
        EXPECT_TRUE(r.outcome.ok) << r.outcome.message.toStdString();
        return r.id;
    }
    // An identity-card number with its right check character.
    static QString idNumber(const QString& first17) {
        return first17 + util::idCheckCharacter(first17);
    }
};

} // namespace

TEST_F(ClientsTest, NewClientGetsItsDefaultsAndALogEntry) {
    admin.functionTitle = "客户资料";
    // A new client's code is its own id and the phone loses only its outer spaces. expand7 takes
    // the company, expand30 the session's office and expand15 the clock's day, and the log1 entry
    // carries the session's function title in gn.
    const qint64 id = saved(client("张三", "11010519491231002X", "  138 0013  "));
    const Row r = *db->selectOne("select * from baseinfo where id=?", {id});
    EXPECT_EQ(r.integer("flag"), 2);
    EXPECT_EQ(r.text("code"), QString::number(id));
    EXPECT_EQ(r.text("expand4"), "138 0013");
    EXPECT_EQ(r.text("expand7"), company);
    EXPECT_EQ(r.integer("expand8"), 1);
    EXPECT_EQ(r.date("expand15"), QDate(2021, 3, 5));
    EXPECT_EQ(r.text("expand30"), "东区");
    EXPECT_TRUE(r.boolean("istrue"));
    EXPECT_EQ(
        count("select count(*) from log1 where dz='新增' and zkhname='张三' and gn='客户资料'"), 1);

    // An edit keeps what the form does not hold (the room written by check-in).
    db->exec("update baseinfo set zdb='A#101' where id=?", {id});
    saved(client("张三丰", "11010519491231002X"), id);
    const Row edited = *db->selectOne("select * from baseinfo where id=?", {id});
    EXPECT_EQ(edited.text("name"), "张三丰");
    EXPECT_EQ(edited.text("zdb"), "A#101");
    EXPECT_EQ(edited.text("code"), QString::number(id));
    EXPECT_EQ(count("select count(*) from log1 where dz='修改'"), 1);
}

// Rights are checked before content, so the clerk is refused even with a name and an id number. A
// name or id number of only spaces counts as empty, and none of the three cases reaches the table.
TEST_F(ClientsTest, SaveRefusals) {
    const struct {
        Session who;
        QVariantMap values;
        QString message;
    } cases[] = {
        {clerk, client("张三", "1"), guards::kNoDataRight},
        {admin, client(" ", ""), "客户名称不能为空!"},
        {admin, client("张三", "  "), "身份证号不能为空!"},
    };
    for (const auto& c : cases) {
        const clients::Saved r = clients::save(*db, c.who, clock, company, 0, c.values);
        EXPECT_FALSE(r.outcome.ok);
        EXPECT_EQ(r.outcome.message, c.message);
    }
    EXPECT_EQ(count("select count(*) from baseinfo where flag=2"), 0);
}

// 110105 fills 北京市, the 110000 entry, and not 朝阳区 from 110105 itself. The 17th digit 2 gives 女 and
// 1 gives 男. 990105 has no entry, so only birth date and sex are set. A wrong check character,
// month 13 or an empty number returns false and leaves values untouched.
TEST_F(ClientsTest, IdNumberFillsNativePlaceBirthDateAndSex) {
    writeBytes(data.file("regions.dat"), "110000,北京市\n110100,city\n110105,朝阳区\n");
    util::RegionTable regions;
    ASSERT_TRUE(regions.load(data.file("regions.dat")));
    const struct {
        QString number;
        bool parses;
        QVariantMap filled;
    } cases[] = {
        {"11010519491231002X",
         true,
         {{"expand5", "北京市"}, {"expand9", QDate(1949, 12, 31)}, {"expand1", "女"}}},
        {idNumber("99010519800101001"), true, {{"expand9", QDate(1980, 1, 1)}, {"expand1", "男"}}},
        {"11010519491231002Y", false, {}},
        {"110105194913310021", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        QVariantMap values;
        EXPECT_EQ(clients::applyIdNumber(c.number, regions, values), c.parses)
            << c.number.toStdString();
        EXPECT_EQ(values, c.filled) << c.number.toStdString();
    }
}

TEST_F(ClientsTest, ClientWithARoomCannotBeDeleted) {
    const qint64 never = saved(client("张三", "1"));
    const qint64 rented = saved(client("李四", "2"));
    // A zdb with surrounding spaces still counts as a room.
    db->exec("update baseinfo set zdb=' A#101 ' where id=?", {rented});

    EXPECT_EQ(clients::checkDelete(*db, admin, rented).message, clients::kHasRoom);
    EXPECT_EQ(clients::remove(*db, admin, clock, rented).message, clients::kHasRoom);
    EXPECT_EQ(clients::checkDelete(*db, clerk, never).message, guards::kNoDataRight);
    EXPECT_EQ(clients::remove(*db, clerk, clock, never).message, guards::kNoDataRight);
    ASSERT_TRUE(clients::checkDelete(*db, admin, never).ok);

    // A check-in between the question and the answer still stops the delete.
    db->exec("update baseinfo set zdb='B#1' where id=?", {never});
    EXPECT_EQ(clients::remove(*db, admin, clock, never).message, clients::kHasRoom);
    db->exec("update baseinfo set zdb=null where id=?", {never});
    EXPECT_TRUE(clients::remove(*db, admin, clock, never).ok);
    EXPECT_EQ(count("select count(*) from baseinfo where flag=2"), 1);
    EXPECT_EQ(count("select count(*) from log1 where dz='删除' and zkhname='张三'"), 1);
}

// quickAdd checks rights first, then that the name is not blank; it needs no id number.
TEST_F(ClientsTest, QuickAddNeedsOnlyANameAndTheRight) {
    EXPECT_EQ(clients::quickAdd(*db, clerk, clock, company, client("张三", "")).outcome.message,
              guards::kNoDataRight);
    EXPECT_EQ(clients::quickAdd(*db, admin, clock, company, client(" ", "1")).outcome.message,
              clients::kNameRequired);
    const clients::Saved r = clients::quickAdd(*db, admin, clock, company, client("张三", ""));
    ASSERT_TRUE(r.outcome.ok);
    EXPECT_EQ(db->scalar("select name from baseinfo where flag=2 and id=?", {r.id}).toString(),
              "张三");
}

// Inactive clients (istrue 0) are left out. The list query adds paymethod, the code of the row
// that sbsl1 points at, while the selection query has no such column. "_" is matched literally, so
// 张三 is not found by it; searching the id number for "22" finds 220.
TEST_F(ClientsTest, ListsShowActiveClientsAndSearchLiterally) {
    saved(client("张三", "110"));
    saved(client("王_五", "220"));
    const qint64 gone = saved(client("张四", "330"));
    db->exec("update baseinfo set istrue=0 where id=?", {gone});
    const qint64 paying = db->scalar("select max(id)+1 from baseinfo").toLongLong();
    db->exec("insert into baseinfo(id,flag,code) values(?,305,'现金')", {paying});
    db->exec("update baseinfo set sbsl1=? where name='张三'", {paying});

    auto names = [this](const clients::Query& q) {
        QStringList out;
        for (const Row& r : db->select(q.sql, q.values))
            out << r.text("name") + (r.has("paymethod") ? r.text("paymethod") : QString());
        return out;
    };
    EXPECT_EQ(names(clients::listQuery()), QStringList({"张三现金", "王_五"}));
    EXPECT_EQ(names(clients::listQuery("张")), QStringList({"张三现金"}));
    EXPECT_EQ(names(clients::listQuery("_")), QStringList({"王_五"}));
    EXPECT_EQ(names(clients::listQuery({}, "22")), QStringList({"王_五"}));
    EXPECT_EQ(names(clients::selectionQuery("张")), QStringList({"张三"}));
}

// Both a delete and a new save are run under expectAtomic.
TEST_F(ClientsTest, DeleteAndSaveAreAllOrNothing) {
    const qint64 id = saved(client("张三", "1"));
    expectAtomic(*db, [&] { return (clients::remove(*db, admin, clock, id)).ok; });
    expectAtomic(*db, [&] {
        return (clients::save(*db, admin, clock, company, 0, client("李四", "2")).outcome).ok;
    });
}
