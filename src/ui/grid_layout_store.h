#pragma once

#include "grid_layout.h"

#include <functional>
#include <vector>

class Database;

// The saved column layouts of the grids, in table cxgrid_fields: per form,
// grid view and operator. The plain grids keep theirs in the layout database,
// the journal in the main database; each gets a store on its database. With no
// database (the layout file could not be opened) every operation does nothing.
// A failing statement is logged by the database and reads as "nothing saved".
class GridLayoutStore {
public:
    explicit GridLayoutStore(Database* db) : db_(db) {}
    bool available() const { return db_ != nullptr; }

    // The operator's layout as "caption&width&shown&position," in position order.
    QString readLayoutText(const LayoutKey& key) const;
    std::vector<LayoutEntry> readLayout(const LayoutKey& key) const;
    // Writes width and position of the columns that have a row; adds no rows.
    bool saveLayout(const LayoutKey& key, const std::vector<LayoutColumn>& columns);

    // Rows of the customisation dialog.
    struct FieldRow {
        QString caption;
        bool shown = true;
    };
    std::vector<FieldRow> fieldRows(const LayoutKey& key) const;
    // Full rows carry width, position and shown; the journal's rows carry the
    // caption only and are shown by default.
    enum class RowKind { Full, CaptionOnly };
    // Creates one row per column when the operator has none yet; true when
    // rows exist afterwards.
    bool ensureFieldRows(const LayoutKey& key, const std::vector<LayoutColumn>& columns,
                         RowKind kind);
    // Replaces the operator's rows by one per column ("重新获取字段"); progress
    // is told how many rows are written so far.
    bool refetchFieldRows(const LayoutKey& key, const std::vector<LayoutColumn>& columns,
                          RowKind kind, const std::function<void(int)>& progress = {});
    bool setShown(const LayoutKey& key, const QString& caption, bool shown);

    // The captions of the operator's hidden rows, each followed by ",".
    QString hiddenCaptions(const LayoutKey& key) const;

private:
    void insertRows(const LayoutKey& key, const std::vector<LayoutColumn>& columns, RowKind kind,
                    const std::function<void(int)>& progress);

    Database* db_;
};
