/*
 * Tests for the Database layer: bound values, the stored forms of dates, flags and money, nested
 * transactions, errors and their log, column-name checks, refusing bad files, the integrity-check
 * schedule, reading rows by name or index, cursors, packed rows and how long a row lives. Each
 * fixture test starts from a fresh database opened from its own TempData, so no test sees
 * another's rows.
 */
#include "database.h"
#include "integrity_check.h"
#include "temp_data.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// data is declared before db because db is opened from it; members are destroyed in reverse order,
// so db is closed before data goes away.
struct DatabaseTest : ::testing::Test {
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
};

} // namespace

TEST_F(DatabaseTest, ValuesWithQuotesAndWildcardsAreData) {
    // The value holds a quote, the like wildcards % and _, and a whole extra statement; bound as a
    // parameter, it must be stored and matched as plain text.
    const QString nasty = QStringLiteral("A'栋#1%_'; delete from baseinfo; --");
    db->insert("baseinfo", {{"id", 1}, {"flag", 4}, {"code", nasty}});
    db->insert("baseinfo", {{"id", 2}, {"flag", 4}, {"code", "B#2"}});
    auto row = db->selectOne("select * from baseinfo where code=?", {nasty});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integer("id"), 1);
    // A like search for the literal text finds only that row's prefix match.
    EXPECT_EQ(db->select("select id from baseinfo where code like ?", {"%'栋%"}).size(), 1u);
    // Two rows remain, so the delete text inside the stored value never ran as SQL.
    EXPECT_EQ(db->scalar("select count(*) from baseinfo").toInt(), 2);
}

TEST_F(DatabaseTest, StoredFormsOfDatesBooleansAndMoney) {
    // Each value has a different C++ type, so the insert path must pick a stored form for each of
    // them.
    db->insert("baseinfo", {{"id", 1},
                            {"flag", 4},
                            {"zjyxq", QDate(2021, 3, 5)},
                            {"js_date", QDateTime(QDate(2021, 3, 5), QTime(8, 9, 10))},
                            {"expand10", true},
                            {"yskye", QVariant::fromValue(Money::fromFen(12345))}});
    auto r = db->selectOne("select * from baseinfo where id=1");
    // Dates are stored as yyyy-MM-dd text, and date-times use a space before the time.
    EXPECT_EQ(r->text("zjyxq"), QStringLiteral("2021-03-05"));
    EXPECT_EQ(r->text("js_date"), QStringLiteral("2021-03-05 08:09:10"));
    EXPECT_EQ(r->date("zjyxq"), QDate(2021, 3, 5));
    EXPECT_TRUE(r->boolean("expand10"));
    // Money goes in as 12345 fen and comes back as exactly 12345, with no rounding through a
    // floating value.
    EXPECT_EQ(r->money("yskye").fen(), 12345);
    // Null reads as empty, zero or false.
    EXPECT_EQ(r->text("name"), QString());
    EXPECT_EQ(r->integer("tq_ts"), 0);
    EXPECT_FALSE(r->date("expand9").isValid());
}

TEST_F(DatabaseTest, AnEmptyDateOrTimeIsStoredAsNull) {
    // An empty date box gives an invalid date; it must be stored as NULL the
    // way an absent value is, whichever path binds it.
    db->insert("baseinfo", {{"id", 1}, {"flag", 4}, {"zjyxq", QDate()}, {"js_date", QDateTime()}});
    // The exec path must bind an invalid QDate as NULL as well, just as the insert path did on the
    // line above.
    db->exec("update baseinfo set zjyxq_sd=?, expand9=? where id=1", {QDate(), QVariant()});
    EXPECT_EQ(db->scalar("select count(*) from baseinfo where id=1 and zjyxq is null and "
                         "js_date is null and zjyxq_sd is null and expand9 is null")
                  .toInt(),
              1);
}

// A Transaction destroyed without commit rolls its work back, so the first block leaves maxvalue
// empty.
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
    // Only id 1 is left: the inner Transaction undid its own insert of id 2, and the outer commit
    // kept the rest.
    EXPECT_EQ(joined(*db, "select id from maxvalue"), QStringLiteral("1"));
}

// A failing statement throws DbError carrying the SQL and the bound values, and writes exactly one
// file to the logs folder.
TEST_F(DatabaseTest, FailingStatementThrowsAndIsLogged) {
    try {
        db->exec("select nosuchcolumn from baseinfo where code=?", {"x'y"});
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.sql().contains("nosuchcolumn"));
        // The bound value comes back unchanged, quote included, in the error's value list.
        EXPECT_EQ(e.values().value(0).toString(), QStringLiteral("x'y"));
    }
    const QStringList logs = QDir(data.file("logs")).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    QFile f(QDir(data.file("logs")).filePath(logs.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("nosuchcolumn"));
}

// Inside an open transaction, a failed tryExec returns false and undoes only its own statement, so
// the later insert and the earlier one are both committed: count 2.
TEST_F(DatabaseTest, TryExecUndoesOnlyTheFailedStatement) {
    Transaction tx(*db);
    db->insert("maxvalue", {{"tablename", "cb"}, {"id", 1}});
    EXPECT_FALSE(db->tryExec("update nosuchtable set x=1"));
    EXPECT_TRUE(db->tryExec("insert into maxvalue(tablename,id) values('cb',2)"));
    tx.commit();
    EXPECT_EQ(db->scalar("select count(*) from maxvalue").toInt(), 2);
}

TEST_F(DatabaseTest, UnsafeIdentifiersAreRefused) {
    // A column name made of SQL syntax must raise DbError instead of being pasted into the
    // statement.
    EXPECT_THROW(db->insert("baseinfo", {{"code) values(1); --", 1}}), DbError);
}

TEST(DatabaseOpen, RefusesFilesThatAreNotDatabases) {
    TempData data;
    QFile f(data.file("fw.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 200 copies of the line give a file that has content but is not a database; opening it must
    // throw.
    f.write(QByteArray("this is a text file, not a database\n").repeated(200));
    f.close();
    EXPECT_THROW(Database::openSqlite(data.file("fw.db"), {}), DbError);
    Database::Options noCreate;
    noCreate.create = false;
    // With create set to false, a missing file is refused instead of being made.
    EXPECT_THROW(Database::openSqlite(data.file("missing.db"), noCreate), DbError);
}

TEST(IntegrityCheckSchedule, OnceADayAndAfterAnUncleanEnd) {
    TempData data;
    const IntegrityCheckSchedule schedule(data.file("fw.db"));
    const QDate day(2024, 3, 20);
    // due stays true from a call to opened until closed; after closed it is false for that day and
    // true again the next day.
    EXPECT_TRUE(schedule.due(day)); // never checked

    schedule.opened(day, true);
    EXPECT_TRUE(schedule.due(day)); // still open: a second instance checks
    schedule.closed();
    EXPECT_FALSE(schedule.due(day));
    EXPECT_TRUE(schedule.due(day.addDays(1)));

    // The program ended without closing the file: the next open checks again.
    schedule.opened(day, false);
    // A call to opened that passes false makes the same day due again, even though that day was
    // already checked.
    EXPECT_TRUE(schedule.due(day));
    schedule.opened(day, true);
    schedule.closed();
    EXPECT_FALSE(schedule.due(day));
}

TEST_F(DatabaseTest, RowsReadByNameOrIndexAndChangesAreCounted) {
    // exec returns the number of rows changed: 3 inserted, then 2 cb rows updated, then 0 matched
    // by update.
    EXPECT_EQ(db->exec("insert into maxvalue(tablename,id) values('cb',1),('cb',2),('tf',3)"), 3);
    EXPECT_EQ(db->exec("update maxvalue set id=id+10 where tablename=?", {"cb"}), 2);
    EXPECT_EQ(db->update("maxvalue", {{"id", 0}}, "tablename=?", {"none"}), 0);
    // Ordered by id, the cb rows are now 11 and 12, so the first row is tf with id 3.
    const auto r = db->selectOne("select tablename, id as \"Total\", id from maxvalue order by id");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text(0), "tf");
    EXPECT_EQ(r->integer("total"), 3); // names are found regardless of case
    // columnName keeps the alias exactly as it was written, while lookups by name ignore case.
    EXPECT_EQ(r->columnName(1), "Total");
    EXPECT_FALSE(r->has("nosuch"));
    // An unknown column reads as null even though has reports it absent.
    EXPECT_TRUE(r->isNull("nosuch"));
    // Two values for a single ? mark is an error, not a silent drop of the extra value.
    EXPECT_THROW(db->exec("select ?", {1, 2}), DbError); // values must match the marks
}

// The same SQL text runs before and after the alter; the second read must include the new column
// and its default 'x'.
TEST_F(DatabaseTest, AKeptStatementSeesColumnsAddedLater) {
    const QString sql = "select * from maxvalue";
    db->exec("insert into maxvalue(tablename,id) values('cb',1)");
    EXPECT_FALSE(db->selectOne(sql)->has("extra"));
    db->exec("alter table maxvalue add column extra text default 'x'");
    EXPECT_EQ(db->selectOne(sql)->text("extra"), "x");
}

TEST_F(DatabaseTest, CursorReadsInPagesUntilTheEnd) {
    for (int i = 1; i <= 5; ++i)
        db->insert("maxvalue", {{"tablename", "cb"}, {"id", i}});
    auto cursor = db->openCursor("select id from maxvalue where tablename=? order by id", {"cb"});
    std::vector<Row> rows;
    // Five rows fetched 2 at a time: 2 and 2 return true, the last page holds only 1 row and
    // returns false.
    EXPECT_TRUE(cursor->fetch(2, rows));
    EXPECT_TRUE(cursor->fetch(2, rows));
    EXPECT_FALSE(cursor->fetch(2, rows));
    EXPECT_TRUE(cursor->atEnd());
    // Once the cursor is at its end, fetch keeps returning false and adds nothing, so rows stays
    // at 5.
    EXPECT_FALSE(cursor->fetch(2, rows));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.back().integer(0), 5);
    EXPECT_EQ(cursor->columns()->names(), QStringList{"id"});
    // A bad statement fails as soon as the cursor is opened, not at the first fetch.
    EXPECT_THROW(db->openCursor("select nosuch from maxvalue"), DbError);
}

TEST_F(DatabaseTest, PackedCellsReadAsTheirValues) {
    // The blob literal is written in each backend's own syntax; both give the two bytes 00 and ff.
    const QString blob = onPostgres() ? "'\\x00ff'::bytea" : "x'00ff'";
    const QString sql = "select 7 as i, 2.5 as r, '栋#1' as t, '' as e, null as n, " + blob +
                        " as b, '12' as ti, 1e12 as big, '3.5' as tr, 'true' as tb";
    const auto r = db->selectOne(sql);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->columnCount(), 10);
    EXPECT_EQ(r->integer("i"), 7);
    EXPECT_EQ(r->text("i"), "7");
    EXPECT_DOUBLE_EQ(r->number("i"), 7.0);
    EXPECT_DOUBLE_EQ(r->number("r"), 2.5);
    EXPECT_EQ(r->text("r"), "2.5");
    // A real read as an integer converts the way QVariant converts 2.5.
    EXPECT_EQ(r->integer("r"), QVariant(2.5).toLongLong());
    EXPECT_EQ(r->text("t"), QStringLiteral("栋#1"));
    EXPECT_TRUE(r->text("e").isEmpty());
    // Empty text is not null; only a real SQL null counts as null.
    EXPECT_FALSE(r->isNull("e"));
    EXPECT_TRUE(r->isNull("n"));
    EXPECT_EQ(r->text("n"), QString());
    EXPECT_EQ(r->integer("n"), 0);
    EXPECT_FALSE(r->boolean("n"));
    EXPECT_EQ(r->value("b").toByteArray(), QByteArray("\x00\xff", 2));
    // Text holding a number reads as that number: '12' gives 12 and '3.5' gives 3.5.
    EXPECT_EQ(r->integer("ti"), 12);
    EXPECT_EQ(r->integer("big"), 1000000000000LL);
    EXPECT_DOUBLE_EQ(r->number("tr"), 3.5);
    EXPECT_TRUE(r->boolean("tb"));
    // A nonzero integer reads as true, like the text 'true'.
    EXPECT_TRUE(r->boolean("i"));
    // The packed row and one built from its values read alike.
    const Row copy(r->columns(), r->values());
    for (int i = 0; i < r->columnCount(); ++i) {
        EXPECT_EQ(copy.text(i), r->text(i)) << i;
        EXPECT_EQ(copy.isNull(i), r->isNull(i)) << i;
    }
}

TEST_F(DatabaseTest, ARowOutlivesTheResultItCameFrom) {
    // Enough rows to fill several blocks, each with a long text.
    db->exec("create table t(id integer, s text)");
    // 5000 copies of one character, so that the 200 rows span several blocks of the result.
    const QString longText(5000, QChar(0x680B));
    for (int i = 0; i < 200; ++i)
        db->exec("insert into t values(?, ?)", {i, longText + QString::number(i)});
    Row last;
    {
        const std::vector<Row> rows = db->select("select * from t order by id");
        ASSERT_EQ(rows.size(), 200u);
        EXPECT_EQ(rows.front().text("s"), longText + "0");
        // last is copied out of the vector; it must stay readable after the vector and its result
        // are destroyed.
        last = rows.back();
    }
    EXPECT_EQ(last.integer("id"), 199);
    EXPECT_EQ(last.text("s"), longText + "199");
}
