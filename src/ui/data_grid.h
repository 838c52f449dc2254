#pragma once

#include "footer_totals.h"
#include "grid_column.h"
#include "grid_layout.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class GridDisplayModel;
class GridFilterModel;
class GridFooter;
class GridLayoutStore;
class QAbstractItemModel;
class QMenu;
class QTableView;

// The list grid of every window: a read-only table over a model (a query model
// that fetches as it scrolls, or any item model), whole-row selection, header
// clicks sort (the model's own order first), numbers right-aligned and amounts
// with two decimals, the palette row styles, a footer with the count and sums
// that follows the filter, saved column layouts, and an export hook.
//
// Rows are named by their row in the model given to setModel ("source row").
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // The model is not owned. Without setColumns every model column is shown.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return source_; }
    // The columns in their order; model columns not listed are not shown.
    void setColumns(QList<GridColumn> columns);
    QTableView* view() const { return view_; }

    // Rows shown (after the filter) that are loaded so far.
    int rowCount() const;
    // -1 when no row is current.
    int currentSourceRow() const;
    void selectSourceRow(int sourceRow);
    // Keeps only the rows the function accepts; none keeps every row.
    void setRowFilter(std::function<bool(int sourceRow)> accept);
    // Runs the filter again after what it reads has changed.
    void refilter();

    // Palette styles: a column's own style first, then the row style, then
    // money green for rows whose audit column (js_man) is filled. A cell
    // background (an invalid colour for none) wins over all of them.
    void setRowStyle(std::function<GridStyle(int sourceRow)> style);
    void setAuditedColumn(const QString& field);
    void setCellBackground(std::function<QColor(int sourceRow, const QString& field)> colour);

    // Footer totals under the column of `field`.
    void setFooterCount(const QString& field, const QString& label = QStringLiteral("记录数："));
    void setFooterSum(const QString& field, FooterItem::Kind kind = FooterItem::Kind::MoneySum,
                      const QString& label = {}, int decimals = 2);
    // The footer text under the column of `field` (empty when it has none).
    QString footerText(const QString& field);

    // Column layouts, the columns being known by their captions.
    std::vector<LayoutColumn> layoutColumns() const;
    // The operator's saved layout; columns without an entry keep their state.
    void applyLayout(const GridLayoutStore& store, const LayoutKey& key);
    void applyEntries(const std::vector<LayoutEntry>& entries);
    // Saves widths and order of the columns that have a saved row.
    void saveLayout(GridLayoutStore& store, const LayoutKey& key) const;
    // The journal's rule: hides the shown columns named by the hidden rows.
    void applyHiddenColumns(const GridLayoutStore& store, const LayoutKey& key);
    void setColumnShown(const QString& field, bool shown);
    bool isColumnShown(const QString& caption) const;
    // Captions of the shown columns, left to right.
    QStringList shownCaptions() const;

    // Shown on a right click in the grid (not owned).
    void setPopupMenu(QMenu* menu);
    // The caption row and every row as shown (all rows loaded first), shown
    // columns only, left to right: what an export writes.
    QList<QStringList> displayedTable();

public slots:
    void requestExport() { emit exportRequested(); }

signals:
    void exportRequested();
    void currentRowChanged(int sourceRow);
    // Double click on a row.
    void rowActivated(int sourceRow);

private:
    struct Bound {
        int source;
        GridColumn def;
    };
    struct FooterEntry {
        QString field;
        FooterItem item;
    };

    QStringList sourceFields() const;
    int sourceColumn(const QString& field) const;
    const Bound* boundByCaption(const QString& caption) const;
    void bindColumns();
    void checkColumns();
    int widthOf(int sourceColumn) const;
    void fetchAll();
    int sourceRowOf(const QModelIndex& viewIndex) const;
    void markFooterDirty();
    void refreshFooter();
    QStringList computeFooter(const std::vector<FooterItem>& items);

    QAbstractItemModel* source_ = nullptr;
    GridDisplayModel* display_;
    GridFilterModel* filter_;
    QTableView* view_;
    GridFooter* footer_;
    QList<GridColumn> columns_;
    std::vector<Bound> bound_;
    QStringList boundFields_;
    QHash<int, int> widths_;
    std::vector<FooterEntry> footerEntries_;
    QHash<QString, QString> footerTexts_;
    QTimer footerTimer_;
    bool footerDirty_ = false;
    bool refreshing_ = false;
    bool filtered_ = false;
    QPointer<QMenu> popup_;
};

class QueryModel;

// The "id" of the grid's current row over a query model; 0 when no row is
// current.
qint64 currentRowId(const DataGrid& grid, const QueryModel& model);
