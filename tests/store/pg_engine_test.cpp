/*
 * Tests the PostgreSQL back end of Database against what the SQLite back end gives: statements are
 * rewritten before they reach the server, a password in the connection text is refused, and typed
 * and mixed values read back correctly. The first two tests need no server. The third skips itself
 * unless onPostgres() reports one, and the last runs on whatever engine TempData opens, so the
 * same expectations hold on both.
 */
#include "engine_pg.h"
#include "schema.h"
#include "temp_data.h"

#include <gtest/gtest.h>

TEST(PostgresEngine, MarksAreNumberedAndLikeIgnoresCaseOutsideQuotesAndComments) {
    // Each ? outside quotes, double-quoted names and comments becomes $1, $2 and so on, in order.
    // A whole word like, in any case, becomes ilike, while the case of NOT is kept. is_like, likes
    // and the quoted 'like' stay unchanged, and in "like?" the ? ends the word. Text after an
    // unclosed quote is left as it is.
    const std::pair<QString, QString> cases[] = {
        {"select ?", "select $1"},
        {"update t set a=?,b=? where id=?", "update t set a=$1,b=$2 where id=$3"},
        {"select '?' , ?", "select '?' , $1"},
        {"select 'it''s ?', ?", "select 'it''s ?', $1"},
        {"select \"a?\" from t where x=?", "select \"a?\" from t where x=$1"},
        {"select ? -- why?\n, ?", "select $1 -- why?\n, $2"},
        {"select /* ? */ ?", "select /* ? */ $1"},
        {"select x like ? escape '\\'", "select x ilike $1 escape '\\'"},
        {"select 'unclosed ?", "select 'unclosed ?"},
        {"select * from t where a like ? and b NOT LIKE ?",
         "select * from t where a ilike $1 and b NOT ilike $2"},
        {"select is_like, likes, 'like' from t -- like",
         "select is_like, likes, 'like' from t -- like"},
        {"select a from t where code like?", "select a from t where code ilike$1"},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(pg::serverStatement(sql), expected) << sql.toStdString();
}

TEST(PostgresEngine, APasswordInTheConnectionTextIsRefusedBeforeConnecting) {
    try {
        Database::openPostgres("host=/nonexistent dbname=x password=secret", {});
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        // The error names PGPASSWORD as the way to give a password and must not repeat the value
        // found in the text.
        EXPECT_TRUE(e.message().contains("PGPASSWORD")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains("secret"));
    }
    // Without a password, the attempt to reach a missing socket folder also surfaces as DbError,
    // not as another exception type.
    EXPECT_THROW(Database::openPostgres("host=/nonexistent-socket-folder dbname=x", {}), DbError);
}

TEST(PostgresEngine, TablesColumnsAndTypesAsOnSqlite) {
    if (!onPostgres())
        GTEST_SKIP() << "no PostgreSQL server (LUANQISHE_TEST_PG)";
    TempData data;
    auto db = data.openDb();
    EXPECT_EQ(db->kind(), Database::Kind::Postgres);
    // hasTable accepts "CB" although columns() is asked for "cb" below, so table names match
    // whatever their case.
    EXPECT_TRUE(db->hasTable("CB"));
    EXPECT_TRUE(db->tables().contains("client_into"));
    EXPECT_TRUE(db->columns("cb").contains("thismonth"));
    // The code value holds a quote, a non-ASCII letter, # and %, and is found again only through a
    // bound parameter. The date, the bool and the Money go in as QVariant.
    db->insert("baseinfo", {{"id", 1},
                            {"flag", 4},
                            {"code", QStringLiteral("A'栋#1%")},
                            {"zjyxq", QDate(2021, 3, 5)},
                            {"expand10", true},
                            {"yskye", QVariant::fromValue(Money::fromFen(12345))}});
    const auto r =
        db->selectOne("select * from baseinfo where code=?", {QStringLiteral("A'栋#1%")});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->integer("id"), 1);
    // The date column reads back both as yyyy-MM-dd text and as a QDate.
    EXPECT_EQ(r->text("zjyxq"), "2021-03-05");
    EXPECT_EQ(r->date("zjyxq"), QDate(2021, 3, 5));
    EXPECT_TRUE(r->boolean("expand10"));
    EXPECT_EQ(r->money("yskye"), Money::fromFen(12345));
    EXPECT_TRUE(r->isNull("name"));
    // A table with a numbering key numbers its rows itself.
    db->exec("insert into drb(code) values(?)", {"a"});
    db->exec("insert into drb(code) values(?)", {"b"});
    // Two inserts that leave id out get consecutive numbers, so max(id)-min(id) is 1 whatever the
    // first number is.
    EXPECT_EQ(db->scalar("select max(id)-min(id) from drb").toInt(), 1);
}

// Values that SQLite keeps whatever their column says: a fraction in a rate
// column, a text in the rent column that a client uses for the native place;
// like ignoring the case of letters; and the numbering of a keyless table
// shows only where a statement names it.
TEST(PostgresEngine, MixedColumnsRatesAndTheHiddenRowNumber) {
    TempData data;
    auto db = data.openDb();
    // Row 1 gets a number in expand5 and row 2 a Chinese place name in the same column. There are
    // also fractions in rssh and bl1, and four decimals in yskye that round(…,2) later cuts to
    // 1234.57.
    db->exec("insert into baseinfo(id,flag,expand5,rssh,bl1,yskye) "
             "values(1,4,?,0.1,1.5,1234.5678),(2,2,?,0,1,0)",
             {1500.5, QStringLiteral("北京市")});
    const auto room = db->selectOne("select * from baseinfo where id=1");
    ASSERT_TRUE(room);
    EXPECT_DOUBLE_EQ(room->number("expand5"), 1500.5);
    EXPECT_EQ(room->text("expand5"), "1500.5");
    EXPECT_DOUBLE_EQ(room->number("rssh"), 0.1);
    EXPECT_DOUBLE_EQ(room->number("bl1"), 1.5);
    EXPECT_EQ(db->scalar("select expand5 from baseinfo where id=2").toString(), "北京市");
    // numberOf gives an expression for expand5 that sum can add as a number. Only row 1 has flag
    // 4, so the sum is its 1500.5, and the text in row 2 does not break it.
    EXPECT_DOUBLE_EQ(
        db->scalar("select sum(" + schema::numberOf("expand5") + ") from baseinfo where flag=4")
            .toDouble(),
        1500.5);
    EXPECT_DOUBLE_EQ(db->scalar("select round(yskye,2) from baseinfo where id=1").toDouble(),
                     1234.57);

    // An empty box of a form bound for a number column reads back as SQLite gives it.
    db->exec("update baseinfo set expand8=?, yskye=? where id=1", {QString(), QStringLiteral("")});
    // Both QString() and "" were bound for number columns. expand8 then reads as integer 0, and
    // yskye as empty text.
    EXPECT_EQ(db->selectOne("select * from baseinfo where id=1")->integer("expand8"), 0);
    EXPECT_EQ(db->selectOne("select * from baseinfo where id=1")->text("yskye"), "");

    db->exec("update baseinfo set code='Room-A' where id=1");
    EXPECT_EQ(db->scalar("select count(*) from baseinfo where code like ?", {"room-a%"}).toInt(),
              1);

    db->exec("insert into log1(gn) values('a'),('b')");
    // select * leaves out the hidden row number, yet order by rowid still sorts the two rows in
    // the order they were inserted.
    EXPECT_FALSE(db->selectOne("select * from log1")->has("rowid"));
    EXPECT_EQ(joined(*db, "select gn from log1 order by rowid"), "a,b");
}
