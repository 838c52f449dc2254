#include "engine_pg.h"
#include "temp_data.h"

#include <gtest/gtest.h>

TEST(PostgresEngine, MarksAreNumberedOutsideQuotesAndComments) {
    const std::pair<QString, QString> cases[] = {
        {"select ?", "select $1"},
        {"update t set a=?,b=? where id=?", "update t set a=$1,b=$2 where id=$3"},
        {"select '?' , ?", "select '?' , $1"},
        {"select 'it''s ?', ?", "select 'it''s ?', $1"},
        {"select \"a?\" from t where x=?", "select \"a?\" from t where x=$1"},
        {"select ? -- why?\n, ?", "select $1 -- why?\n, $2"},
        {"select /* ? */ ?", "select /* ? */ $1"},
        {"select x like ? escape '\\'", "select x like $1 escape '\\'"},
        {"select 'unclosed ?", "select 'unclosed ?"},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(pg::numberedParameters(sql), expected) << sql.toStdString();
}

TEST(PostgresEngine, APasswordInTheConnectionTextIsRefusedBeforeConnecting) {
    try {
        Database::openPostgres("host=/nonexistent dbname=x password=secret", {});
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("PGPASSWORD")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains("secret"));
    }
    EXPECT_THROW(Database::openPostgres("host=/nonexistent-socket-folder dbname=x", {}), DbError);
}

TEST(PostgresEngine, TablesColumnsAndTypesAsOnSqlite) {
    if (!onPostgres())
        GTEST_SKIP() << "no PostgreSQL server (LUANQISHE_TEST_PG)";
    TempData data;
    auto db = data.openDb();
    EXPECT_EQ(db->kind(), Database::Kind::Postgres);
    EXPECT_TRUE(db->hasTable("CB"));
    EXPECT_TRUE(db->tables().contains("client_into"));
    EXPECT_TRUE(db->columns("cb").contains("thismonth"));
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
    EXPECT_EQ(r->text("zjyxq"), "2021-03-05");
    EXPECT_EQ(r->date("zjyxq"), QDate(2021, 3, 5));
    EXPECT_TRUE(r->boolean("expand10"));
    EXPECT_EQ(r->money("yskye"), Money::fromFen(12345));
    EXPECT_TRUE(r->isNull("name"));
    // A table with a numbering key numbers its rows itself.
    db->exec("insert into drb(code) values(?)", {"a"});
    db->exec("insert into drb(code) values(?)", {"b"});
    EXPECT_EQ(db->scalar("select max(id)-min(id) from drb").toInt(), 1);
}
