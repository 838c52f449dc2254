/*
 * Wraps a QTableView over a chain of two proxies: GridDisplayModel formats the source model's
 * cells, GridFilterModel filters and sorts them, and a GridFooter for totals sits beneath the
 * view. bindColumns binds column definitions to source columns by case-insensitive field name,
 * hides columns that have no definition and orders the rest as listed; saved layouts later match
 * columns by caption. Row numbers passed to callers are source rows mapped back through the
 * filter. Footer totals are computed lazily: model changes set a dirty flag and start a zero-delay
 * single-shot timer, and footerText computes at once if asked before the timer fires.
 */
#include "data_grid.h"

#include "grid_footer.h"
#include "grid_layout_store.h"
#include "grid_models.h"
#include "query_model.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), display_(new GridDisplayModel(this)), filter_(new GridFilterModel(this)),
      view_(new QTableView(this)), footer_(new GridFooter(view_, this)) {
    // Sorting and filtering work on the display model's output, so the view's rows are
    // display-model rows in filtered and sorted order.
    filter_->setSourceModel(display_);
    view_->setObjectName(QStringLiteral("gridView"));
    footer_->setObjectName(QStringLiteral("gridFooter"));
    view_->setModel(filter_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    // A section of -1 starts the grid unsorted, so rows keep the query's order until a header is
    // clicked.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    view_->setSortingEnabled(true);
    footer_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);

    footerTimer_.setSingleShot(true);
    // A zero interval moves the refresh to a later pass of the event loop, so a burst of model
    // signals costs one computation.
    footerTimer_.setInterval(0);
    connect(&footerTimer_, &QTimer::timeout, this, &DataGrid::refreshFooter);
    connect(filter_, &QAbstractItemModel::modelReset, this, &DataGrid::markFooterDirty);
    connect(filter_, &QAbstractItemModel::layoutChanged, this, &DataGrid::markFooterDirty);
    connect(filter_, &QAbstractItemModel::rowsInserted, this, &DataGrid::markFooterDirty);
    connect(filter_, &QAbstractItemModel::rowsRemoved, this, &DataGrid::markFooterDirty);
    connect(filter_, &QAbstractItemModel::dataChanged, this, &DataGrid::markFooterDirty);
    connect(filter_, &QAbstractItemModel::modelReset, this, &DataGrid::checkColumns);
    connect(header, &QHeaderView::sectionCountChanged, this, &DataGrid::checkColumns);
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hidden sections report a size of 0; keeping the last positive width lets widthOf give a
        // hidden column's width when the layout is saved.
        if (size > 0)
            widths_[logical] = size;
    });
    // Sorting a list that is still loading would sort only its first rows.
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int section) {
        if (section >= 0)
            fetchAll();
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentRowChanged(sourceRowOf(current)); });
    connect(view_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowActivated(sourceRowOf(index)); });
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // When no menu has been set, a right-click does nothing.
        if (popup_)
            popup_->exec(view_->viewport()->mapToGlobal(pos));
    });
}

DataGrid::~DataGrid() = default;

void DataGrid::setModel(QAbstractItemModel* model) {
    source_ = model;
    // bindColumns runs after the display model has its source, so the header's sections already
    // match the new model.
    display_->setSourceModel(model);
    bindColumns();
    markFooterDirty();
}

void DataGrid::setColumns(QList<GridColumn> columns) {
    columns_ = std::move(columns);
    bindColumns();
    markFooterDirty();
}

QStringList DataGrid::sourceFields() const {
    QStringList fields;
    if (!source_)
        return fields;
    for (int c = 0; c < source_->columnCount(); ++c)
        fields << source_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return fields;
}

int DataGrid::sourceColumn(const QString& field) const {
    // Field names match regardless of case, so a definition for "RoomNo" binds a source field
    // named "roomno".
    for (int c = 0; c < boundFields_.size(); ++c)
        if (boundFields_[c].compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void DataGrid::bindColumns() {
    boundFields_ = sourceFields();
    bound_.clear();
    widths_.clear();
    QHash<int, GridDisplayModel::ColumnLook> looks;
    // Without definitions, every source column is shown under its own field name, in source order.
    if (columns_.isEmpty()) {
        for (int c = 0; c < boundFields_.size(); ++c)
            bound_.push_back({c, {boundFields_[c], boundFields_[c]}});
    } else {
        for (const GridColumn& def : columns_) {
            const int c = sourceColumn(def.field);
            if (c < 0)
                continue;
            bound_.push_back({c, def});
            looks.insert(c, {def.caption, def.format, def.style});
        }
    }
    display_->setColumnLooks(looks);
    QHeaderView* header = view_->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        header->setSectionHidden(c, !looks.contains(c) && !columns_.isEmpty());
    for (int i = 0; i < static_cast<int>(bound_.size()); ++i) {
        // Moving each bound column to visual slot i in turn leaves them in definition order. For
        // example, definitions for source columns 3 and then 1 move column 3 to slot 0, then
        // column 1 to slot 1.
        header->moveSection(header->visualIndex(bound_[i].source), i);
        if (bound_[i].def.width > 0)
            header->resizeSection(bound_[i].source, bound_[i].def.width);
    }
}

// A new query with other columns needs the columns bound anew.
void DataGrid::checkColumns() {
    // Rebinding clears the remembered widths and resets hidden states and order. Comparing the
    // field lists first keeps the user's layout when the same query is run again.
    if (sourceFields() != boundFields_)
        bindColumns();
}

const DataGrid::Bound* DataGrid::boundByCaption(const QString& caption) const {
    // When two definitions share a caption, the first one wins.
    for (const Bound& b : bound_)
        if (b.def.caption == caption)
            return &b;
    return nullptr;
}

int DataGrid::rowCount() const {
    return filter_->rowCount();
}

int DataGrid::sourceRowOf(const QModelIndex& viewIndex) const {
    return viewIndex.isValid() ? filter_->mapToSource(viewIndex).row() : -1;
}

int DataGrid::currentSourceRow() const {
    return sourceRowOf(view_->currentIndex());
}

void DataGrid::selectSourceRow(int sourceRow) {
    if (!source_ || sourceRow < 0)
        return;
    // Rows are fetched until the wanted row is loaded or the model has no more. A row past the end
    // gives an invalid index below, and nothing is selected.
    while (sourceRow >= source_->rowCount() && source_->canFetchMore({}))
        source_->fetchMore({});
    QHeaderView* header = view_->horizontalHeader();
    int column = 0;
    // The current index goes into the leftmost visible column, so a hidden first column never
    // holds it.
    for (int v = 0; v < header->count(); ++v)
        if (const int logical = header->logicalIndex(v); !header->isSectionHidden(logical)) {
            column = logical;
            break;
        }
    const QModelIndex index = filter_->mapFromSource(display_->index(sourceRow, column));
    if (!index.isValid())
        return;
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
}

void DataGrid::setRowFilter(std::function<bool(int)> accept) {
    // Whether a filter is set tells computeFooter that an aggregate over the whole query would no
    // longer match the visible rows.
    filtered_ = static_cast<bool>(accept);
    filter_->setRowFilter(std::move(accept));
}

void DataGrid::refilter() {
    filter_->refilter();
}

void DataGrid::setRowStyle(std::function<GridStyle(int)> style) {
    display_->setRowStyle(std::move(style));
}

void DataGrid::setAuditedColumn(const QString& field) {
    display_->setAuditedColumn(sourceColumn(field));
}

void DataGrid::setCellBackground(std::function<QColor(int, const QString&)> colour) {
    if (!colour) {
        display_->setCellBackground({});
        return;
    }
    // The wrapped callback receives the field name instead of a column number. boundFields_ is
    // read at call time, so it follows rebinding, and a column out of range gives an empty name.
    display_->setCellBackground([this, colour = std::move(colour)](int row, int column) {
        return colour(row, boundFields_.value(column));
    });
}

void DataGrid::setFooterCount(const QString& field, const QString& label) {
    // The column is resolved only in refreshFooter, because the field can bind to another column
    // after a new query.
    footerEntries_.push_back({field, {0, FooterItem::Kind::Count, label, 0}});
    footer_->show();
    markFooterDirty();
}

void DataGrid::setFooterSum(const QString& field, FooterItem::Kind kind, const QString& label,
                            int decimals) {
    footerEntries_.push_back({field, {0, kind, label, decimals}});
    footer_->show();
    markFooterDirty();
}

QString DataGrid::footerText(const QString& field) {
    if (footerDirty_)
        refreshFooter();
    return footerTexts_.value(field.toLower());
}

void DataGrid::markFooterDirty() {
    // While refreshing_ is set, signals raised by fetchAll loading rows do not schedule another
    // refresh. A grid without footer entries never computes one.
    if (refreshing_ || footerEntries_.empty())
        return;
    footerDirty_ = true;
    footerTimer_.start();
}

// Called before sorting, before footer totals read rows, and before the table is exported, so each
// of them sees every row.
void DataGrid::fetchAll() {
    // A query model that never ran a query claims more rows forever.
    while (source_ && source_->canFetchMore({})) {
        const int before = source_->rowCount();
        source_->fetchMore({});
        // Stopping when a fetch adds no rows keeps the loop finite.
        if (source_->rowCount() == before)
            break;
    }
}

// A query's totals come from one aggregate statement, so a long list is not
// read to its end for them; rows picked by a filter are counted as shown.
QStringList DataGrid::computeFooter(const std::vector<FooterItem>& items) {
    auto* query = qobject_cast<QueryModel*>(source_);
    // Only an unfiltered QueryModel may use the aggregate. When totals gives nothing, the rows are
    // loaded and summed through the filter model instead.
    if (query && !filtered_)
        if (std::optional<QStringList> texts = query->totals(items))
            return *texts;
    fetchAll();
    // Summing over the filter model counts only the rows the filter accepts, in the Raw role
    // instead of the display text.
    return footerTexts(*filter_, items, grid_roles::Raw);
}

void DataGrid::refreshFooter() {
    refreshing_ = true;
    std::vector<FooterItem> items;
    for (const FooterEntry& s : footerEntries_) {
        items.push_back(s.item);
        items.back().column = sourceColumn(s.field);
    }
    const QStringList texts = computeFooter(items);
    footerTexts_.clear();
    std::vector<GridFooter::Cell> cells;
    for (size_t i = 0; i < items.size(); ++i) {
        // Texts are keyed by the lowercased field, so footerText lookups ignore case, and a field
        // added twice keeps its later entry.
        footerTexts_.insert(footerEntries_[i].field.toLower(), texts[static_cast<int>(i)]);
        cells.push_back({items[i].column, texts[static_cast<int>(i)],
                         items[i].kind == FooterItem::Kind::Count});
    }
    footer_->setCells(std::move(cells));
    footerDirty_ = false;
    refreshing_ = false;
}

int DataGrid::widthOf(int sourceColumn) const {
    const QHeaderView* header = view_->horizontalHeader();
    if (!header->isSectionHidden(sourceColumn))
        return header->sectionSize(sourceColumn);
    // A hidden column's section size is 0, so its last seen width is used instead, or the header
    // default for a column that was never shown.
    return widths_.value(sourceColumn, header->defaultSectionSize());
}

std::vector<LayoutColumn> DataGrid::layoutColumns() const {
    const QHeaderView* header = view_->horizontalHeader();
    std::vector<LayoutColumn> out;
    for (const Bound& b : bound_)
        out.push_back({b.def.caption, widthOf(b.source), !header->isSectionHidden(b.source),
                       header->visualIndex(b.source)});
    // Sorting by visual position makes the saved list follow the order on screen.
    std::sort(out.begin(), out.end(),
              [](const LayoutColumn& a, const LayoutColumn& b) { return a.position < b.position; });
    return out;
}

void DataGrid::applyLayout(const GridLayoutStore& store, const LayoutKey& key) {
    if (store.available())
        applyEntries(store.readLayout(key));
}

void DataGrid::applyEntries(const std::vector<LayoutEntry>& entries) {
    QHeaderView* header = view_->horizontalHeader();
    // Saved positions are clamped to the bound columns: with 3 bound columns, a saved position of
    // 7 moves the column to slot 2.
    const int last = static_cast<int>(bound_.size()) - 1;
    for (const LayoutEntry& e : entries) {
        const Bound* b = boundByCaption(e.caption);
        // Entries whose caption no longer matches a bound column are skipped.
        if (!b)
            continue;
        header->setSectionHidden(b->source, !e.shown);
        // A zero width would make a shown column vanish; the shown flag decides that.
        if (e.width && *e.width > 0) {
            header->resizeSection(b->source, *e.width);
            widths_[b->source] = *e.width;
        }
        if (e.position)
            header->moveSection(header->visualIndex(b->source), std::clamp(*e.position, 0, last));
    }
}

void DataGrid::saveLayout(GridLayoutStore& store, const LayoutKey& key) const {
    if (store.available())
        store.saveLayout(key, layoutColumns());
}

void DataGrid::applyHiddenColumns(const GridLayoutStore& store, const LayoutKey& key) {
    if (!store.available())
        return;
    const QString hidden = store.hiddenCaptions(key);
    QHeaderView* header = view_->horizontalHeader();
    // Columns are only hidden here, never shown again; layout_text::hiddenInJournal tests each
    // shown caption against the stored hidden text.
    for (const Bound& b : bound_)
        if (!header->isSectionHidden(b.source) &&
            layout_text::hiddenInJournal(b.def.caption, hidden))
            header->setSectionHidden(b.source, true);
}

void DataGrid::setColumnShown(const QString& field, bool shown) {
    // Every definition with this field is toggled, so duplicate definitions change together.
    for (const Bound& b : bound_)
        if (b.def.field.compare(field, Qt::CaseInsensitive) == 0)
            view_->horizontalHeader()->setSectionHidden(b.source, !shown);
}

bool DataGrid::isColumnShown(const QString& caption) const {
    const Bound* b = boundByCaption(caption);
    return b && !view_->horizontalHeader()->isSectionHidden(b->source);
}

QStringList DataGrid::shownCaptions() const {
    QStringList out;
    for (const LayoutColumn& c : layoutColumns())
        if (c.shown)
            out << c.caption;
    return out;
}

void DataGrid::setPopupMenu(QMenu* menu) {
    popup_ = menu;
}

QList<QStringList> DataGrid::displayedTable() {
    fetchAll();
    const QHeaderView* header = view_->horizontalHeader();
    std::vector<int> columns;
    // Walking visual indexes exports the shown columns in their on-screen order.
    for (int v = 0; v < header->count(); ++v)
        if (const int logical = header->logicalIndex(v); !header->isSectionHidden(logical))
            columns.push_back(logical);
    QList<QStringList> table;
    QStringList captions;
    for (int c : columns)
        captions << filter_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    table << captions;
    for (int r = 0; r < filter_->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns) {
            const QModelIndex index = filter_->index(r, c);
            const QVariant check = index.data(Qt::CheckStateRole);
            // Check cells export as 是 or 否, because their display text is empty.
            cells << (check.isValid() ? (check.toInt() == Qt::Checked ? QStringLiteral("是")
                                                                      : QStringLiteral("否"))
                                      : index.data(Qt::DisplayRole).toString());
        }
        table << cells;
    }
    return table;
}

qint64 currentRowId(const DataGrid& grid, const QueryModel& model) {
    const int row = grid.currentSourceRow();
    // With no current row the id is 0.
    return row < 0 ? 0 : model.row(row).integer(QStringLiteral("id"));
}
