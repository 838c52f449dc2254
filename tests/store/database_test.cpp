#include "database.h"
#include "temp_data.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct DatabaseTest : ::testing::Test {
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
};

} // namespace

TEST_F(DatabaseTest, ValuesWithQuotesAndWildcardsAreData) {
    const QString nasty = QStringLiteral("A'栋#1%_'; delete from baseinfo; --");
    db->insert("baseinfo", {{"id", 1}, {"flag", 4}, {"code", nasty}});
    db->insert("baseinfo", {{"id", 2}, {"flag", 4}, {"code", "B#2"}});
    auto row = db->selectOne("select * from baseinfo where code=?", {nasty});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integer("id"), 1);
    // A like search for the literal text finds only that row's prefix match.
    EXPECT_EQ(db->select("select id from baseinfo where code like ?", {"%'栋%"}).size(), 1u);
    EXPECT_EQ(db->scalar("select count(*) from baseinfo").toInt(), 2);
}

TEST_F(DatabaseTest, StoredFormsOfDatesBooleansAndMoney) {
    db->insert("baseinfo", {{"id", 1},
                            {"flag", 4},
                            {"zjyxq", QDate(2021, 3, 5)},
                            {"js_date", QDateTime(QDate(2021, 3, 5), QTime(8, 9, 10))},
                            {"expand10", true},
                            {"yskye", QVariant::fromValue(Money::fromFen(12345))}});
    auto r = db->selectOne("select * from baseinfo where id=1");
    EXPECT_EQ(r->text("zjyxq"), QStringLiteral("2021-03-05"));
    EXPECT_EQ(r->text("js_date"), QStringLiteral("2021-03-05 08:09:10"));
    EXPECT_EQ(r->date("zjyxq"), QDate(2021, 3, 5));
    EXPECT_TRUE(r->boolean("expand10"));
    EXPECT_EQ(r->money("yskye").fen(), 12345);
    // Null reads as empty, zero or false.
    EXPECT_EQ(r->text("name"), QString());
    EXPECT_EQ(r->integer("tq_ts"), 0);
    EXPECT_FALSE(r->date("expand9").isValid());
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
    {
        Transaction tx(*db);
        db->insert("maxvalue", {{"tablename", "cb"}, {"id", 1}});
    }
    EXPECT_EQ(db->scalar("select count(*) from maxvalue").toInt(), 0);
    {
        Transaction outer(*db);
        db->insert("maxvalue", {{"tablename", "cb"}, {"id", 1}});
        {
            Transaction inner(*db);
            db->insert("maxvalue", {{"tablename", "cb"}, {"id", 2}});
        } // inner rolled back alone
        outer.commit();
    }
    EXPECT_EQ(db->scalar("select group_concat(id) from maxvalue").toString(), QStringLiteral("1"));
}

TEST_F(DatabaseTest, FailingStatementThrowsAndIsLogged) {
    try {
        db->exec("select nosuchcolumn from baseinfo where code=?", {"x'y"});
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.sql().contains("nosuchcolumn"));
        EXPECT_EQ(e.values().value(0).toString(), QStringLiteral("x'y"));
    }
    const QStringList logs = QDir(data.file("logs")).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    QFile f(QDir(data.file("logs")).filePath(logs.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("nosuchcolumn"));
}

TEST_F(DatabaseTest, TryExecUndoesOnlyTheFailedStatement) {
    Transaction tx(*db);
    db->insert("maxvalue", {{"tablename", "cb"}, {"id", 1}});
    EXPECT_FALSE(db->tryExec("update nosuchtable set x=1"));
    EXPECT_TRUE(db->tryExec("insert into maxvalue(tablename,id) values('cb',2)"));
    tx.commit();
    EXPECT_EQ(db->scalar("select count(*) from maxvalue").toInt(), 2);
}

TEST_F(DatabaseTest, UnsafeIdentifiersAreRefused) {
    EXPECT_THROW(db->insert("baseinfo", {{"code) values(1); --", 1}}), DbError);
}

TEST(DatabaseOpen, RefusesFilesThatAreNotDatabases) {
    TempData data;
    QFile f(data.file("fw.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("this is a text file, not a database\n").repeated(200));
    f.close();
    EXPECT_THROW(Database::openSqlite(data.file("fw.db"), {}), DbError);
    Database::Options noCreate;
    noCreate.create = false;
    EXPECT_THROW(Database::openSqlite(data.file("missing.db"), noCreate), DbError);
}
