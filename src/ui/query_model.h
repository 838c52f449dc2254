#pragma once

#include "database.h"
#include "footer_totals.h"
#include "row.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

// A read-only table over one query of the store. Rows are read in pages as the
// view scrolls; totals over the whole result come from one aggregate statement
// rather than from reading every row.
class QueryModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 256;

    using QAbstractTableModel::QAbstractTableModel;
    ~QueryModel() override;

    // Use loadQuery; this is its engine.
    QString load(Database& db, const QString& sql, const QVariantList& values);
    void clear();

    // The row as read (fetched rows only); an empty row outside them.
    Row row(int r) const;
    // The fetched row's value as just written to the store, without reading
    // the query again (a tick the operator set, say); false when the row is
    // not fetched or has no such column.
    bool patch(int row, const QString& column, const QVariant& value);
    // The footer texts for the whole result (see footerTexts); none when the
    // aggregate statement fails.
    std::optional<QStringList> totals(const std::vector<FooterItem>& items);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

private:
    void reset();

    Database* db_ = nullptr;
    QString sql_;
    QVariantList values_;
    std::unique_ptr<QueryCursor> cursor_;
    std::shared_ptr<const RowColumns> columns_;
    std::vector<Row> rows_;
    QHash<QString, QStringList> totals_;
};

// Runs a query with bound values into a model that fetches its rows as the
// grid needs them. A failing statement is logged and empties the model; the
// message is returned (empty on success).
QString loadQuery(Database& db, QueryModel& model, const QString& sql,
                  const QVariantList& values = {});

// The row whose "id" column holds the id, fetching rows as needed; -1 when
// no row does.
int rowWithId(QueryModel& model, qint64 id);
