/*
 * Builds the shared browsing dialog: a toolbar with export and refresh, a condition strip with a
 * from/to date pair, and a DataGrid over a QueryModel. The grid's columns, hidden flags, footers
 * and row colour come from the kind's browsers definitions. Subclasses add filters to the strip,
 * may swap the dates for a search button with replacePeriod, and call finish last, which runs the
 * first query. Each refresh checks the request for the kind, then reloads the grid from the kind's
 * SQL.
 */
#include "browser_window.h"

#include "data_grid.h"
#include "date_edit.h"
#include "grid_export.h"
#include "grid_reload.h"
#include "prompt.h"
#include "query_model.h"
#include "row.h"
#include "search_strip.h"
#include "tdm.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// replacePeriod finds these labels by their text, so the strings added to the strip and the ones
// compared there must stay identical.
const QString kFromLabel = QStringLiteral("开始日期：");
const QString kToLabel = QStringLiteral("结束日期：");

// A tick column shows as a check whatever its kind; an otherwise unformatted column with a sum
// footer shows as a number.
ColumnFormat formatOf(const browsers::Column& c) {
    using K = journal::ColumnKind;
    if (c.tick)
        return ColumnFormat::Check;
    switch (c.kind) {
    case K::Money:
        return ColumnFormat::Money;
    case K::Whole:
        return ColumnFormat::Number;
    case K::Date:
        return ColumnFormat::Date;
    case K::DateTime:
        return ColumnFormat::DateTime;
    default:
        return c.footer == browsers::Footer::Sum ? ColumnFormat::Number : ColumnFormat::Auto;
    }
}

} // namespace

TfrmBase_Qry::TfrmBase_Qry(TDM& dm, Prompt& prompt, browsers::Kind kind, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), kind_(kind) {
    setWindowTitle(browsers::title(kind));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* exportAction = toolBar_->addAction(QStringLiteral("导出数据"));
    exportAction->setObjectName(QStringLiteral("actExport"));
    refresh_ = toolBar_->addAction(QStringLiteral("本期查询"));
    refresh_->setObjectName(QStringLiteral("actRefresh"));
    connect(refresh_, &QAction::triggered, this, &TfrmBase_Qry::refresh);
    layout->addWidget(toolBar_);

    conditions_ = new SearchStrip(this);
    conditions_->setTitle(QStringLiteral("查询条件"));
    from_ = new DateEdit(dm_.clock(), conditions_);
    from_->setObjectName(QStringLiteral("dateFrom"));
    to_ = new DateEdit(dm_.clock(), conditions_);
    to_->setObjectName(QStringLiteral("dateTo"));
    from_->setToday();
    to_->setToday();
    conditions_->addLabelled(kFromLabel, from_);
    conditions_->addLabelled(kToLabel, to_);
    layout->addWidget(conditions_);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    layout->addWidget(grid_, 1);
    setupGrid();
    connect(exportAction, &QAction::triggered, grid_, &DataGrid::requestExport);
}

void TfrmBase_Qry::setupGrid() {
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    QList<GridColumn> shown;
    // Columns come from the kind and the user's field settings. All are given to the grid, and the
    // hidden ones are switched off afterwards, so the column chooser still lists them.
    const std::vector<browsers::Column> columns = browsers::columns(kind_, dm_.settings().fields);
    for (const browsers::Column& c : columns)
        shown.append({c.field, c.caption, formatOf(c)});
    grid_->setColumns(shown);
    for (const browsers::Column& c : columns) {
        if (c.hidden)
            grid_->setColumnShown(c.field, false);
        if (c.footer == browsers::Footer::Count)
            grid_->setFooterCount(c.field, browsers::countLabel(kind_));
        else if (c.footer == browsers::Footer::Sum)
            grid_->setFooterSum(
                c.field, c.decimals == 2 ? FooterItem::Kind::MoneySum : FooterItem::Kind::NumberSum,
                {}, c.decimals);
    }
    // Only kinds with a green field colour their rows. The flag is read from the model's row each
    // time the grid asks for a row's style.
    if (const QString green = browsers::greenField(kind_); !green.isEmpty())
        grid_->setRowStyle([this, green](int row) {
            return model_->row(row).boolean(green) ? GridStyle::MoneyGreen : GridStyle::None;
        });
    grid_->setMinimumSize(900, 380);
    connectGridExport(dm_, prompt_, *grid_, windowTitle());
}

browsers::Request TfrmBase_Qry::request() const {
    return {from_->value(), to_->value()};
}

// The date editors are only hidden, not removed, so the base request() still reads their values
// unless a subclass overrides it.
void TfrmBase_Qry::replacePeriod() {
    from_->hide();
    to_->hide();
    for (QLabel* label : conditions_->findChildren<QLabel*>())
        if (label->text() == kFromLabel || label->text() == kToLabel)
            label->hide();
    refresh_->setVisible(false);
    connect(conditions_->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this, &TfrmBase_Qry::refresh);
}

void TfrmBase_Qry::finish() {
    conditions_->finish();
    refresh();
}

void TfrmBase_Qry::refresh() {
    const browsers::Request r = request();
    // A refused request warns and returns before any query runs, so the grid keeps the rows it
    // had.
    if (Outcome o = browsers::check(kind_, r); !o) {
        prompt_.warning(o.message);
        return;
    }
    const browsers::Query q = browsers::query(*dm_.db(), kind_, r);
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, q.sql, q.values);
}
