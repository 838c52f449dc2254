/*
 * Exercises RowBatch, which gathers rows per table and writes them in blocks of the size given at
 * construction. It keeps a separate pending group for each distinct set of columns, and flush()
 * writes whatever is left.
 */
#include "row_batch.h"
#include "temp_data.h"

#include <gtest/gtest.h>

TEST(RowBatch, WritesFullBlocksAtOnceAndTheRestAtFlushGroupedByColumns) {
    TempData data;
    auto db = data.openDb();
    RowBatch batch(*db, 3);
    for (int id = 1; id <= 7; ++id)
        batch.add("cb", {{"id", id}, {"fw_id", 100 + id}});
    for (int id = 8; id <= 9; ++id)
        batch.add("cb", {{"id", id}, {"fw_id", 100 + id}, {"lxr", QStringLiteral("张三")}});
    // Ids 1 to 6 fill two blocks of three. Id 7 waits with two columns, while ids 8 and 9 form a
    // second group that also has lxr. Neither group reaches three, so the count stays 6.
    EXPECT_EQ(db->scalar("select count(*) from cb").toInt(), 6); // two full blocks
    batch.flush();
    EXPECT_EQ(joined(*db, "select fw_id from cb order by id"),
              "101,102,103,104,105,106,107,108,109");
    EXPECT_EQ(joined(*db, "select lxr from cb where lxr is not null order by id"), "张三,张三");
    // Columns left out keep their defaults.
    EXPECT_EQ(db->scalar("select count(*) from cb where istrue=1").toInt(), 9);
    batch.flush(); // nothing left: writes nothing
    EXPECT_EQ(db->scalar("select count(*) from cb").toInt(), 9);
}

TEST(RowBatch, AFailedBlockThrowsAndANameThatIsNoNameIsRefused) {
    TempData data;
    auto db = data.openDb();
    RowBatch batch(*db, 10);
    batch.add("cb", {{"id", 1}});
    batch.add("cb", {{"id", 1}});
    // Both rows carry id 1. The block fails as a whole, so not even the first row remains.
    EXPECT_THROW(batch.flush(), DbError);
    EXPECT_EQ(db->scalar("select count(*) from cb").toInt(), 0);
    // Column and table names are checked when the row is added, before any statement is built.
    EXPECT_THROW(batch.add("cb", {{"id;drop table cb", 2}}), DbError);
    EXPECT_THROW(batch.add("cb x", {{"id", 2}}), DbError);
}
