/*
 * Checks the declared schema against a freshly opened database. Every table and column listed in
 * schema::tables() must exist, and so must a sample of columns named directly. Column defaults and
 * the stored schema version are checked as well.
 */
#include "schema.h"
#include "temp_data.h"

#include <gtest/gtest.h>

TEST(Schema, EveryTableAndColumnExists) {
    TempData data;
    auto db = data.openDb();
    for (const TableDef& t : schema::tables()) {
        const QStringList cols = db->columns(t.name);
        // An empty column list stops the test at once, since a missing table would fail every
        // column check below it.
        ASSERT_FALSE(cols.isEmpty()) << t.name.toStdString();
        for (const ColumnDef& c : t.columns)
            EXPECT_TRUE(cols.contains(c.name))
                << t.name.toStdString() << "." << c.name.toStdString();
    }
    // A sample of columns other code relies on by name.
    const std::pair<const char*, const char*> named[] = {
        {"baseinfo", "expand30"},
        {"baseinfo", "isby35"},
        {"baseinfo", "sbsl20"},
        {"baseinfo", "dzzj6"},
        {"client_into", "jsrq"},
        {"cb", "otherfy_dq"},
        {"tf", "tfje"},
        {"bfy", "expand20"},
        {"dzday", "gz"},
        {"start_month_yw", "zj12"},
        {"drb", "hj"},
        {"cs", "iszc"},
    };
    for (auto [t, c] : named)
        EXPECT_TRUE(db->columns(t).contains(c)) << t << "." << c;
}

TEST(Schema, ValidityDefaultsToTrueAndMultipliersToOne) {
    TempData data;
    auto db = data.openDb();
    db->exec("insert into client_into(id) values(1)");
    db->exec("insert into baseinfo(id,flag) values(1,2)");
    EXPECT_EQ(db->scalar("select istrue from client_into").toInt(), 1);
    EXPECT_EQ(db->scalar("select istrue from baseinfo").toInt(), 1);
    // The multiplier bl3 defaults to 1, while tq_ts has no default and stays null.
    EXPECT_EQ(db->scalar("select bl3 from baseinfo").toInt(), 1);
    EXPECT_TRUE(db->scalar("select tq_ts from baseinfo").isNull());
}

TEST(Schema, EnsureIsIdempotentAndRefusesNewerFiles) {
    TempData data;
    {
        auto db = data.openDb();
        // Calling ensure again on a database that openDb has prepared must leave the version at
        // kVersion.
        schema::ensure(*db);
        EXPECT_EQ(schema::version(*db), schema::kVersion);
        // The inner block closes this connection before reopening. A recorded version above
        // kVersion marks the file as newer than this code, so the next open must throw.
        db->exec("insert into schema_version(version) values(?)", {schema::kVersion + 1});
    }
    EXPECT_THROW(data.openDb(), DbError);
}
