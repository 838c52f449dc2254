#pragma once

#include "row.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

class Database;
class DataGrid;
class Prompt;
class QueryModel;

// Runs a list window's query into its grid: a failure is shown as a read
// failure (dbReadFailure), and the first row is made current.
void reloadGrid(DataGrid& grid, QueryModel& model, Database& db, Prompt& prompt, const QString& sql,
                const QVariantList& values = {});

// The fetched row under the grid's current row; none when no row is current.
std::optional<Row> currentQueryRow(const DataGrid& grid, const QueryModel& model);

// A list window's last query, kept so that a write can show the same list
// again with the row it wrote current. `shown` runs after every (re)load, once
// the current row is settled: the window shows that row in its input box.
class GridQuery {
public:
    GridQuery(DataGrid& grid, QueryModel& model, Database& db, Prompt& prompt,
              std::function<void()> shown = {})
        : grid_(grid), model_(model), db_(db), prompt_(prompt), shown_(std::move(shown)) {}

    void run(const QString& sql, const QVariantList& values = {});
    void rerun() { run(sql_, values_); }
    // Runs the query again and makes the row with this id current when it is
    // still listed.
    void rerunAt(qint64 id);
    std::optional<Row> currentRow() const { return currentQueryRow(grid_, model_); }

private:
    void load();

    DataGrid& grid_;
    QueryModel& model_;
    Database& db_;
    Prompt& prompt_;
    std::function<void()> shown_;
    QString sql_;
    QVariantList values_;
};
