/*
 * GridDisplayModel sits over a source model and answers every role from the source's display
 * value: text, sort key and alignment follow the column's format, and the background comes in turn
 * from a cell function, the column style, the row style function and the audited column. Each
 * setter stores its input and then announces every cell changed, so views repaint. GridFilterModel
 * sorts by the Sort role that the display model answers and hides rows that a filter function
 * rejects.
 */
#include "grid_models.h"

void GridDisplayModel::setColumnLooks(QHash<int, ColumnLook> looks) {
    looks_ = std::move(looks);
    // Captions come from the looks, so the header is told to refresh as well as the cells.
    if (const int columns = columnCount(); columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
    restyle();
}

void GridDisplayModel::setRowStyle(RowStyleFn fn) {
    rowStyle_ = std::move(fn);
    restyle();
}

void GridDisplayModel::setCellBackground(CellBackgroundFn fn) {
    cellBackground_ = std::move(fn);
    restyle();
}

void GridDisplayModel::setAuditedColumn(int sourceColumn) {
    auditedColumn_ = sourceColumn;
    restyle();
}

void GridDisplayModel::restyle() {
    const int rows = rowCount();
    const int columns = columnCount();
    // One signal spans the whole table; with no rows or columns there is nothing to announce.
    if (rows > 0 && columns > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
}

ColumnFormat GridDisplayModel::formatOf(int column) const {
    const auto it = looks_.constFind(column);
    return it == looks_.cend() ? ColumnFormat::Auto : it->format;
}

// The column style wins, then the row function, then the audited column; e.g. a non-blank audited
// cell in a row the function styles Rose is Rose.
GridStyle GridDisplayModel::styleOf(const QModelIndex& index) const {
    if (const auto it = looks_.constFind(index.column());
        it != looks_.cend() && it->style != GridStyle::None)
        return it->style;
    if (rowStyle_)
        if (const GridStyle s = rowStyle_(index.row()); s != GridStyle::None)
            return s;
    // Reads the source's own display value, so formatting cannot change the test; a value of
    // spaces only counts as blank.
    if (auditedColumn_ >= 0 &&
        !QIdentityProxyModel::data(index.siblingAtColumn(auditedColumn_), Qt::DisplayRole)
             .toString()
             .trimmed()
             .isEmpty())
        return GridStyle::MoneyGreen;
    return GridStyle::None;
}

QVariant GridDisplayModel::background(const QModelIndex& index) const {
    // A valid colour from the cell function overrides any style colour; an invalid one falls
    // through to the style.
    if (cellBackground_)
        if (const QColor c = cellBackground_(index.row(), index.column()); c.isValid())
            return c;
    if (const QColor c = grid_palette::background(styleOf(index)); c.isValid())
        return c;
    return {};
}

QVariant GridDisplayModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Every role starts from the display value, so the edit and raw roles also return what the
    // source shows.
    const QVariant raw = QIdentityProxyModel::data(index, Qt::DisplayRole);
    const ColumnFormat format = formatOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cell_format::display(raw, format);
    case grid_roles::Raw:
    case Qt::EditRole:
        return raw;
    case grid_roles::Sort:
        return cell_format::sortKey(raw, format);
    case Qt::TextAlignmentRole:
        if (format == ColumnFormat::Check)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(
            (cell_format::rightAligned(raw, format) ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter);
    case Qt::CheckStateRole:
        if (format == ColumnFormat::Check)
            return static_cast<int>(raw.toBool() ? Qt::Checked : Qt::Unchecked);
        return {};
    case Qt::BackgroundRole:
        return background(index);
    case Qt::ForegroundRole:
        // Maroon text goes with any style, including the green of audited rows.
        if (styleOf(index) != GridStyle::None)
            return grid_palette::styledText();
        return {};
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QVariant GridDisplayModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        if (const auto it = looks_.constFind(section); it != looks_.cend())
            return it->caption;
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridDisplayModel::flags(const QModelIndex& index) const {
    // Editing and check toggling are removed whatever the source allows.
    return QIdentityProxyModel::flags(index) & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
}

GridFilterModel::GridFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(grid_roles::Sort);
    // Dynamic, so changes in the source resort and refilter without explicit calls.
    setDynamicSortFilter(true);
}

void GridFilterModel::setRowFilter(RowFilterFn fn) {
    accept_ = std::move(fn);
    invalidateFilter();
}

bool GridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // With no filter set, every row passes.
    return !accept_ || accept_(sourceRow);
}
