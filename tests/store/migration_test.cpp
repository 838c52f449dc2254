#include "fault_injection.h"
#include "migration.h"
#include "schema.h"
#include "temp_data.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<Database> sqliteFile(const TempData& data, const QString& name) {
    auto db = Database::openSqlite(data.file(name), {});
    schema::ensure(*db);
    return db;
}

// A little of every kind of value: texts with quotes, dates, amounts, nulls,
// a blob, and a table that numbers its own rows.
void fill(Database& db) {
    db.exec("insert into baseinfo(id,flag,code,name,zjyxq,yskye,expand10) values"
            "(1,4,'A''栋#101','一室','2024-05-31',1234.56,1),(2,2,'C1',null,null,-0.1,0)");
    db.exec("insert into cb(id,fw_id,fw_code,thismonth,ysje,ssje,cbdatetime,isover) values"
            "(7,1,'A''栋#101','202405',900.5,900.5,'2024-05-08 09:00:00',1)");
    db.exec("insert into log1(gn,dz,czdate) values('收费','修改','2024-05-08 09:00:00')");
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
    EXPECT_EQ(middle->scalar("select max(id) from drb").toInt(), 3);
    EXPECT_EQ(back->scalar("select fw_code from cb where id=7").toString(), "A'栋#101");
}

TEST(Migration, ATargetWithDataIsRefusedAndAFailureWritesNothing) {
    TempData data;
    auto source = sqliteFile(data, "source.db");
    fill(*source);
    auto target = sqliteFile(data, "target.db");
    target->exec("insert into maxvalue(tablename,id) values('cb',1)");
    const migration::Copied refused = migration::copyAll(*source, *target);
    EXPECT_FALSE(refused.outcome);
    EXPECT_TRUE(refused.outcome.message.contains("maxvalue"));
    target->exec("delete from maxvalue");

    EXPECT_GE(expectAtomic(*target, [&] { return bool(migration::copyRows(*source, *target)); }),
              4);
}
