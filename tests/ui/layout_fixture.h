/*
 * Gives layout tests a fresh data folder holding bd_fields.db with the layout schema, a store over
 * it, a store over no database, and a row count per layout key.
 */
#pragma once

#include "grid_layout_store.h"
#include "qt_print.h"
#include "schema.h"
#include "temp_data.h"

#include <gtest/gtest.h>

// A layout database (bd_fields.db) in a fresh data folder.
struct LayoutFixture : ::testing::Test {
    TempData data;
    // Members are built in declaration order: data exists before db opens its file there, and db
    // before store takes its pointer, so reordering these would use an unbuilt member.
    std::unique_ptr<Database> db = openLayoutDb();
    GridLayoutStore store{db.get()};
    GridLayoutStore noStore{nullptr};

    std::unique_ptr<Database> openLayoutDb() const {
        auto d = Database::openSqlite(data.file(QStringLiteral("bd_fields.db")), {});
        schema::ensureLayoutDb(*d);
        return d;
    }
    // Counts cxgrid_fields rows whose form, view and operator match the three parts of the key.
    int rowCount(const LayoutKey& k) const {
        return db
            ->scalar(QStringLiteral("select count(*) from cxgrid_fields where formname=? "
                                    "and cxgridname=? and czy=?"),
                     {k.form, k.view, k.operatorName})
            .toInt();
    }
};
