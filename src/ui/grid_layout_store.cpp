/*
 * Reads and writes rows of cxgrid_fields, one per column of a form, grid view and operator,
 * holding cd as the width, xh as the position and istrue as shown, as the reads and writes below
 * map them. Every operation returns empty or false when there is no database or a statement throws
 * DbError. The writes that touch several rows reach commit only when no statement threw.
 * ensureFieldRows or refetchFieldRows create the rows that saveLayout and setShown later update.
 */
#include "grid_layout_store.h"

#include "database.h"

namespace {

QVariantList keyValues(const LayoutKey& k) {
    return {k.form, k.view, k.operatorName};
}

// The key columns are in the order keyValues gives their values, so statements that bind values
// before the clause put those values first.
const QString kKeyClause = QStringLiteral("formname=? and cxgridname=? and czy=?");

} // namespace

QString GridLayoutStore::readLayoutText(const LayoutKey& key) const {
    if (!db_)
        return {};
    try {
        std::vector<LayoutColumn> columns;
        // Ordering by xh makes the text list columns by position.
        for (const Row& r : db_->select(QStringLiteral("select fields_name,cd,istrue,xh from "
                                                       "cxgrid_fields where ") +
                                            kKeyClause + QStringLiteral(" order by xh"),
                                        keyValues(key)))
            columns.push_back({r.text("fields_name"), static_cast<int>(r.integer("cd")),
                               r.boolean("istrue"), static_cast<int>(r.integer("xh"))});
        return layout_text::format(columns);
    } catch (const DbError&) {
        return {};
    }
}

std::vector<LayoutEntry> GridLayoutStore::readLayout(const LayoutKey& key) const {
    // Goes through the text form, so a width or position that does not read as a number comes back
    // absent.
    return layout_text::parse(readLayoutText(key));
}

bool GridLayoutStore::saveLayout(const LayoutKey& key, const std::vector<LayoutColumn>& columns) {
    if (!db_)
        return false;
    try {
        Transaction tx(*db_);
        // One update per column inside one transaction; a column that has no row matches nothing
        // and is skipped without error.
        for (const LayoutColumn& c : columns)
            db_->exec(QStringLiteral("update cxgrid_fields set cd=?,xh=? where ") + kKeyClause +
                          QStringLiteral(" and fields_name=?"),
                      QVariantList{c.width, c.position} + keyValues(key) + QVariantList{c.caption});
        tx.commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

std::vector<GridLayoutStore::FieldRow> GridLayoutStore::fieldRows(const LayoutKey& key) const {
    if (!db_)
        return {};
    try {
        std::vector<FieldRow> rows;
        for (const Row& r : db_->select(QStringLiteral("select fields_name,istrue from "
                                                       "cxgrid_fields where ") +
                                            kKeyClause + QStringLiteral(" order by xh"),
                                        keyValues(key)))
            rows.push_back({r.text("fields_name"), r.boolean("istrue")});
        return rows;
    } catch (const DbError&) {
        return {};
    }
}

bool GridLayoutStore::ensureFieldRows(const LayoutKey& key,
                                      const std::vector<LayoutColumn>& columns, RowKind kind) {
    if (!db_)
        return false;
    try {
        Transaction tx(*db_);
        // Rows are added only when the key has none at all, so a column added to the grid later
        // gets no row here; refetchFieldRows rebuilds them.
        if (!db_->exists(QStringLiteral("select 1 from cxgrid_fields where ") + kKeyClause,
                         keyValues(key)))
            insertRows(key, columns, kind, {});
        tx.commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

bool GridLayoutStore::refetchFieldRows(const LayoutKey& key,
                                       const std::vector<LayoutColumn>& columns, RowKind kind,
                                       const std::function<void(int)>& progress) {
    if (!db_)
        return false;
    try {
        Transaction tx(*db_);
        // This statement binds view, form and operator in its own order, not that of kKeyClause.
        db_->exec(
            QStringLiteral("delete from cxgrid_fields where cxgridname=? and formname=? and czy=?"),
            {key.view, key.form, key.operatorName});
        // Delete and insert share one transaction; for three columns progress is told 1, 2, 3.
        insertRows(key, columns, kind, progress);
        tx.commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Runs inside the caller's transaction and lets DbError through, so the caller's catch turns it
// into false. CaptionOnly rows leave out cd, xh and istrue.
void GridLayoutStore::insertRows(const LayoutKey& key, const std::vector<LayoutColumn>& columns,
                                 RowKind kind, const std::function<void(int)>& progress) {
    int done = 0;
    for (const LayoutColumn& c : columns) {
        if (kind == RowKind::Full)
            db_->exec(QStringLiteral("insert into cxgrid_fields(formname,cxgridname,fields_name,"
                                     "czy,cd,xh,istrue) values(?,?,?,?,?,?,?)"),
                      {key.form, key.view, c.caption, key.operatorName, c.width, c.position, true});
        else
            db_->exec(QStringLiteral("insert into cxgrid_fields(formname,cxgridname,fields_name,"
                                     "czy) values(?,?,?,?)"),
                      {key.form, key.view, c.caption, key.operatorName});
        if (progress)
            progress(++done);
    }
}

bool GridLayoutStore::setShown(const LayoutKey& key, const QString& caption, bool shown) {
    if (!db_)
        return false;
    try {
        // A caption without a row changes nothing, yet the call still returns true.
        db_->exec(QStringLiteral("update cxgrid_fields set istrue=? where ") + kKeyClause +
                      QStringLiteral(" and fields_name=?"),
                  QVariantList{shown} + keyValues(key) + QVariantList{caption});
        return true;
    } catch (const DbError&) {
        return false;
    }
}

QString GridLayoutStore::hiddenCaptions(const LayoutKey& key) const {
    if (!db_)
        return {};
    try {
        QString joined;
        // The false literal comes from the dialect because it is spliced into the SQL text rather
        // than bound. Each caption gets a trailing comma, e.g. "A,B,".
        for (const Row& r : db_->select(
                 QStringLiteral("select fields_name from cxgrid_fields where formname=? and "
                                "cxgridname=? and istrue=%1 and czy=?")
                     .arg(db_->dialect().boolean(false)),
                 keyValues(key)))
            joined += r.text("fields_name") + QLatin1Char(',');
        return joined;
    } catch (const DbError&) {
        return {};
    }
}
