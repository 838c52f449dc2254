/*
 * Runs a query into a grid's model and reports failures through the prompt; GridQuery keeps the
 * last SQL and values so that it can reload and keep a chosen row current.
 */
#include "grid_reload.h"

#include "data_grid.h"
#include "db_failure.h"
#include "prompt.h"
#include "query_model.h"

void reloadGrid(DataGrid& grid, QueryModel& model, Database& db, Prompt& prompt, const QString& sql,
                const QVariantList& values) {
    if (const QString error = loadQuery(db, model, sql, values); !error.isEmpty())
        prompt.show(dbReadFailure(error));
    // Row 0 is made current whenever the model has rows, whether or not the load reported an
    // error.
    if (model.rowCount() > 0)
        grid.selectSourceRow(0);
}

std::optional<Row> currentQueryRow(const DataGrid& grid, const QueryModel& model) {
    const int row = grid.currentSourceRow();
    if (row < 0)
        return std::nullopt;
    return model.row(row);
}

void GridQuery::run(const QString& sql, const QVariantList& values) {
    sql_ = sql;
    values_ = values;
    load();
    if (shown_)
        shown_();
}

void GridQuery::rerunAt(qint64 id) {
    // load makes the first row current; the row with the id replaces it when found, and otherwise
    // row 0 stays.
    load();
    if (const int row = rowWithId(model_, id); row >= 0)
        grid_.selectSourceRow(row);
    if (shown_)
        shown_();
}

void GridQuery::load() {
    reloadGrid(grid_, model_, db_, prompt_, sql_, values_);
}
