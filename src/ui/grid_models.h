#pragma once

#include "cell_format.h"
#include "grid_palette.h"

#include <QHash>
#include <QIdentityProxyModel>
#include <QSortFilterProxyModel>
#include <functional>

namespace grid_roles {
// The source value, unformatted (footer sums read it).
constexpr int Raw = Qt::UserRole + 100;
// What a column sorts by.
constexpr int Sort = Qt::UserRole + 101;
} // namespace grid_roles

// How a data grid shows its source model: captions, value formats and the
// palette styles of rows, columns and cells. Rows are the source rows.
class GridDisplayModel final : public QIdentityProxyModel {
    Q_OBJECT
public:
    struct ColumnLook {
        QString caption;
        ColumnFormat format = ColumnFormat::Auto;
        GridStyle style = GridStyle::None;
    };
    using RowStyleFn = std::function<GridStyle(int sourceRow)>;
    using CellBackgroundFn = std::function<QColor(int sourceRow, int sourceColumn)>;

    using QIdentityProxyModel::QIdentityProxyModel;

    // Columns without a look keep the source's caption and show values as stored.
    void setColumnLooks(QHash<int, ColumnLook> looks);
    void setRowStyle(RowStyleFn fn);
    void setCellBackground(CellBackgroundFn fn);
    // Rows whose value in this column is not blank are audited (money green);
    // -1 for none. A row style function decides first.
    void setAuditedColumn(int sourceColumn);

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ColumnFormat formatOf(int column) const;
    GridStyle styleOf(const QModelIndex& index) const;
    QVariant background(const QModelIndex& index) const;
    void restyle();

    QHash<int, ColumnLook> looks_;
    RowStyleFn rowStyle_;
    CellBackgroundFn cellBackground_;
    int auditedColumn_ = -1;
};

// Sorting by the display model's sort keys and an optional row filter.
class GridFilterModel final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using RowFilterFn = std::function<bool(int sourceRow)>;
    explicit GridFilterModel(QObject* parent = nullptr);
    void setRowFilter(RowFilterFn fn);
    // Runs the filter again after what it reads has changed.
    void refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    RowFilterFn accept_;
};
