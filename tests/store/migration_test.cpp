/*
 * Tests the migration functions that copy every schema table between a SQLite file and the test
 * database, which is the server when the tests run against one. The tests cover copyAll in both
 * directions, refusing a target that holds data, atomic copyRows and replaceRows, keeping row
 * order, and copying from a single moment while another connection writes. tableSum gives a
 * per-table value to compare source and target. sqliteFile builds a SQLite file with the full
 * schema, and fill seeds a few tables with awkward values.
 */
#include "fault_injection.h"
#include "migration.h"
#include "schema.h"
#include "temp_data.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<Database> sqliteFile(const TempData& data, const QString& name) {
    // Default options create the file, and schema::ensure adds every table to it.
    auto db = Database::openSqlite(data.file(name), {});
    schema::ensure(*db);
    return db;
}

// A little of every kind of value: texts with quotes, dates, amounts, nulls,
// a blob, and a table that numbers its own rows.
void fill(Database& db) {
    // The doubled quote in the literal stores a single one, so code reads A'栋#101, which is
    // checked at the end of the first test.
    db.exec("insert into baseinfo(id,flag,code,name,zjyxq,yskye,expand10) values"
            "(1,4,'A''栋#101','一室','2024-05-31',1234.56,1),(2,2,'C1',null,null,-0.1,0)");
    db.exec("insert into cb(id,fw_id,fw_code,thismonth,ysje,ssje,cbdatetime,isover) values"
            "(7,1,'A''栋#101','202405',900.5,900.5,'2024-05-08 09:00:00',1)");
    db.exec("insert into log1(gn,dz,czdate) values('收费','修改','2024-05-08 09:00:00')");
    // drb numbers its own rows: these get 1 and 2.
    db.exec("insert into drb(code) values('x'),('y')");
}

} // namespace

TEST(Migration, EveryTableArrivesAndIsCheckedEqual) {
    TempData data;
    auto source = sqliteFile(data, "source.db");
    fill(*source);
    auto middle = data.openDb(); // the server when the tests run against one
    const migration::Copied there = migration::copyAll(*source, *middle);
    ASSERT_TRUE(there.outcome) << there.outcome.message.toStdString();
    // One check per schema table, so every table was copied and compared.
    EXPECT_EQ(there.tables.size(), schema::tables().size());
    for (const migration::TableCheck& c : there.tables)
        EXPECT_TRUE(c.same()) << c.table.toStdString();
    // And back into a new file: the same rows, and numbering goes on.
    auto back = sqliteFile(data, "back.db");
    const migration::Copied home = migration::copyAll(*middle, *back);
    ASSERT_TRUE(home.outcome) << home.outcome.message.toStdString();
    for (const TableDef& t : schema::tables())
        EXPECT_EQ(migration::tableSum(*back, t.name), migration::tableSum(*source, t.name))
            << t.name.toStdString();
    middle->exec("insert into drb(code) values('z')");
    // After the copy the engine numbers the next drb row 3, so the counter moved along with the
    // rows.
    EXPECT_EQ(middle->scalar("select max(id) from drb").toInt(), 3);
    EXPECT_EQ(back->scalar("select fw_code from cb where id=7").toString(), "A'栋#101");
}

TEST(Migration, ATargetWithDataIsRefusedAndAFailureWritesNothing) {
    TempData data;
    auto source = sqliteFile(data, "source.db");
    fill(*source);
    auto target = sqliteFile(data, "target.db");
    // A single row in maxvalue is enough to make the target count as holding data; the refusal
    // must name that table.
    target->exec("insert into maxvalue(tablename,id) values('cb',1)");
    const migration::Copied refused = migration::copyAll(*source, *target);
    EXPECT_FALSE(refused.outcome);
    EXPECT_TRUE(refused.outcome.message.contains("maxvalue"));
    target->exec("delete from maxvalue");

    // The rows are copied in four or more statements, and a failure at any one of them must leave
    // the target as it was.
    EXPECT_GE(expectAtomic(*target, [&] { return bool(migration::copyRows(*source, *target)); }),
              4);
}

TEST(Migration, RowsWithoutAKeyArriveInTheOrderTheyWereWritten) {
    TempData data;
    auto source = data.openDb();
    source->exec("insert into log1(gn) values('一'),('二'),('三')");
    // On the server an updated row moves to the end of the table's storage.
    source->exec("update log1 set dz='改' where gn='一'");
    auto back = sqliteFile(data, "back.db");
    ASSERT_TRUE(migration::copyAll(*source, *back).outcome);
    EXPECT_EQ(joined(*back, "select gn from log1 order by rowid"), "一,二,三");
}

TEST(Migration, TheCopyIsOfOneMomentWhileAnotherConnectionWrites) {
    TempData data;
    auto source = data.openDb();
    auto desk = data.openDb(); // another desk on the same data
    fill(*source);
    bool written = false;
    // Once the first tables are copied, a desk writes one of those and a later one.
    source->setStatementObserver([&](const QString& sql) {
        // The observer sees every statement; it acts once, at the first row read of cb, skipping
        // any count.
        if (written || !sql.endsWith(" from cb") || sql.contains("count("))
            return;
        written = true;
        // The desk commits a row in baseinfo and one in dx while the copy is running.
        Transaction tx(*desk);
        desk->exec("insert into baseinfo(id,flag,code) values(50,2,'后来')");
        desk->exec("insert into dx(lxdh) values('13800000000')");
        tx.commit();
    });
    auto back = sqliteFile(data, "back.db");
    const migration::Copied copied = migration::copyAll(*source, *back);
    source->setStatementObserver({});
    ASSERT_TRUE(written);
    ASSERT_TRUE(copied.outcome) << copied.outcome.message.toStdString();
    // Neither write reaches the copy, so it reflects the moment the copy began, even though the
    // write is committed on the source.
    EXPECT_EQ(back->scalar("select count(*) from baseinfo where id=50").toInt(), 0);
    EXPECT_EQ(back->scalar("select count(*) from dx").toInt(), 0);
    EXPECT_EQ(source->scalar("select count(*) from dx").toInt(), 1);
}

TEST(Migration, ReplacingRowsIsAllOrNothingAndNumberingGoesOnFromTheKeptRows) {
    TempData data;
    auto source = sqliteFile(data, "source.db");
    fill(*source); // drb numbered 1 and 2
    auto target = data.openDb();
    // The target holds 4 drb rows and a baseinfo row that the source lacks.
    target->exec("insert into drb(code) values('a'),('b'),('c'),('d')");
    target->exec("insert into baseinfo(id,flag,code) values(9,2,'旧')");
    // A later write numbered by the engine must not meet a kept row's number.
    auto nextWrite = [&] {
        Transaction tx(*target);
        EXPECT_NO_THROW(target->exec("insert into drb(code) values('next')"));
    };
    int seenBefore = -1;
    auto replace = [&] {
        return migration::replaceRows(*source, *target, [&] {
            // The callback runs before any old row is removed, so it sees all 4 rows.
            seenBefore = target->scalar("select count(*) from drb").toInt();
            return Outcome::success();
        });
    };
    EXPECT_GE(expectAtomic(
                  *target, [&] { return replace().outcome.ok; }, nextWrite),
              10);
    EXPECT_EQ(seenBefore, 4); // the old rows, still there when it ran
    for (const TableDef& t : schema::tables())
        EXPECT_EQ(migration::tableSum(*target, t.name), migration::tableSum(*source, t.name))
            << t.name.toStdString();
    target->exec("insert into drb(code) values('z')");
    EXPECT_GT(target->scalar("select max(id) from drb").toInt(), 2);

    // The message from a failed callback comes back unchanged.
    const migration::Copied refused =
        migration::replaceRows(*source, *target, [] { return Outcome::failure("不备份"); });
    EXPECT_EQ(refused.outcome.message, "不备份");
    // Still 3 rows: the 2 copied from source and 'z', so nothing was replaced.
    EXPECT_EQ(target->scalar("select count(*) from drb").toInt(), 3);
}

TEST(Migration, WhileRowsAreReplacedOtherDesksReadTheOldRowsAndCannotWrite) {
    // Only a server lets other connections read while rows are being replaced.
    if (!onPostgres())
        GTEST_SKIP() << "SQLite's write transaction locks the whole file";
    TempData data;
    auto source = sqliteFile(data, "source.db");
    fill(*source);
    auto target = data.openDb();
    auto desk = data.openDb();
    target->exec("insert into drb(code) values('a'),('b'),('c')");
    // A short lock timeout makes the desk's blocked insert fail quickly instead of waiting for the
    // replace to finish.
    desk->exec("set lock_timeout = '200ms'");
    bool tried = false;
    target->setStatementObserver([&](const QString& sql) {
        if (tried || !sql.startsWith("delete from drb"))
            return;
        tried = true;
        // When the old rows are about to be deleted, the desk still reads all 3 of them and cannot
        // write, even to another table.
        EXPECT_EQ(desk->scalar("select count(*) from drb").toInt(), 3);
        EXPECT_THROW(desk->exec("insert into log1(gn) values('插队')"), DbError);
    });
    const migration::Copied replaced = migration::replaceRows(*source, *target, {});
    target->setStatementObserver({});
    ASSERT_TRUE(tried);
    ASSERT_TRUE(replaced.outcome) << replaced.outcome.message.toStdString();
    // After the replace the desk sees only the source's rows, x and y.
    EXPECT_EQ(joined(*desk, "select code from drb order by id"), "x,y");
}
