/*
 * The financial journal window. A search strip sets a date range and text filters; query() has
 * journal::build prepare the data, then loads what readBack returns. A building strip loads one
 * building's lines instead. The grid's columns depend on view_, and are rebuilt and re-laid-out
 * when a query switches view. Lines open their source document according to their czy value and
 * can be audited one at a time or in bulk. The grid layout is saved once, on close or destruction.
 */
#include "journal_window.h"

#include "baseinfo_window.h"
#include "building_codes.h"
#include "building_strip.h"
#include "checkin_correction_window.h"
#include "checkout_correction_window.h"
#include "clock.h"
#include "correction_window.h"
#include "data_grid.h"
#include "date_edit.h"
#include "fee_windows.h"
#include "fields_dialog.h"
#include "function_codes.h"
#include "function_scope.h"
#include "grid_export.h"
#include "grid_layout_store.h"
#include "grid_reload.h"
#include "list_completer.h"
#include "lookups.h"
#include "modal.h"
#include "prompt.h"
#include "query_model.h"
#include "search_strip.h"
#include "tdm.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

// Any kind not named in the switch is shown as text.
ColumnFormat gridFormat(journal::ColumnKind kind) {
    switch (kind) {
    case journal::ColumnKind::Money:
        return ColumnFormat::Money;
    case journal::ColumnKind::Whole:
        return ColumnFormat::Number;
    case journal::ColumnKind::Date:
        return ColumnFormat::Date;
    case journal::ColumnKind::DateTime:
        return ColumnFormat::DateTime;
    default:
        return ColumnFormat::Text;
    }
}

namespace {

const QString kFormName = QStringLiteral("TfrmStat_mx");
const QString kTitle = QStringLiteral("财务流水帐");

QList<GridColumn> gridColumns(const TDM& dm, journal::View view) {
    QList<GridColumn> columns;
    for (const journal::Column& c : journal::columns(dm.settings().fields, view))
        columns.append({c.field, c.caption, gridFormat(c.kind)});
    return columns;
}

// Layouts are keyed by form, grid and operator name, so each operator keeps a separate layout.
LayoutKey layoutKey(const TDM& dm) {
    return {kFormName, QStringLiteral("grid"), dm.session().operatorName};
}

} // namespace

// The widgets are built in order because setupGrid needs grid_ and applyLayouts needs the columns
// setupGrid sets. The constructor runs no query; the static open functions do.
TfrmStat_mx::TfrmStat_mx(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                         BulkAudit bulkAudit)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files), bulkAudit_(std::move(bulkAudit)) {
    setObjectName(kFormName);
    setWindowTitle(kTitle);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolBar());
    layout->addWidget(buildSearch());
    strip_ = new BuildingStrip(this);
    strip_->setObjectName(QStringLiteral("buildingStrip"));
    strip_->setBuildings(buildingCodes(*dm_.db()));
    connect(strip_, &BuildingStrip::buildingChosen, this, &TfrmStat_mx::showBuilding);
    layout->addWidget(strip_);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    layout->addWidget(grid_, 1);
    setupGrid();
    setupMenu();
    applyLayouts();
}

// done() also saves. layoutSaved_ makes whichever runs first the only save.
TfrmStat_mx::~TfrmStat_mx() {
    saveLayout();
}

void TfrmStat_mx::done(int result) {
    saveLayout();
    QDialog::done(result);
}

// The flag is set before the store is checked, so an unavailable store is not tried again.
void TfrmStat_mx::saveLayout() {
    if (layoutSaved_)
        return;
    layoutSaved_ = true;
    if (GridLayoutStore store(dm_.layoutDb()); store.available())
        grid_->saveLayout(store, layoutKey(dm_));
}

QWidget* TfrmStat_mx::buildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Toolbar actions as name, caption and handler, added in this order.
    const struct {
        const char* name;
        const char* caption;
        std::function<void()> run;
    } entries[] = {
        {"actExport", "导出数据", [this] { grid_->requestExport(); }},
        {"actThisPeriod", "本期查询", [this] { query(journal::View::Collection); }},
        {"actDocument", "查看单据详细", [this] { openCurrentDocument(); }},
        {"actBulkAudit", "批量数据审核", [this] { bulkAudit(); }},
        {"actAudit", "单个数据审核", [this] { auditCurrent(true); }},
        {"actUnaudit", "单个取消审核", [this] { auditCurrent(false); }},
    };
    for (const auto& e : entries) {
        QAction* a = bar->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QLatin1String(e.name));
        connect(a, &QAction::triggered, this, e.run);
    }
    // The "本期查询" action is built and connected like the others but stays hidden. Its query is also
    // on the search strip's "财务收费日期查询" button.
    bar->findChild<QAction*>(QStringLiteral("actThisPeriod"))->setVisible(false);
    return bar;
}

// Both dates start at today. Room codes complete on any contained text and client names by their
// initials.
QWidget* TfrmStat_mx::buildSearch() {
    auto* box = new SearchStrip(this);
    from_ = new DateEdit(dm_.clock(), box);
    from_->setObjectName(QStringLiteral("dateFrom"));
    to_ = new DateEdit(dm_.clock(), box);
    to_->setObjectName(QStringLiteral("dateTo"));
    from_->setToday();
    to_->setToday();
    box->addLabelled(QStringLiteral("开始日期："), from_);
    box->addLabelled(QStringLiteral("结束日期："), to_);
    room_ = box->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    client_ = box->addEdit(QStringLiteral("客户名称："), QStringLiteral("searchClient"));
    kind_ = box->addEdit(QStringLiteral("费用项目："), QStringLiteral("searchKind"));
    memo_ = box->addEdit(QStringLiteral("备注："), QStringLiteral("searchMemo"));
    number_ = box->addEdit(QStringLiteral("单号："), QStringLiteral("searchNumber"));
    ListCompleter::containing(room_, lookups::roomCodes(*dm_.db()));
    ListCompleter::byInitials(client_, lookups::validClientNames(*dm_.db()));
    connect(box->addButton(QStringLiteral("财务收费日期查询"), QStringLiteral("btnCollection")),
            &QPushButton::clicked, this, [this] { query(journal::View::Collection); });
    connect(box->addButton(QStringLiteral("收租日期查询"), QStringLiteral("btnDue")),
            &QPushButton::clicked, this, [this] { query(journal::View::Due); });
    box->finish();
    return box;
}

void TfrmStat_mx::setupGrid() {
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    grid_->setColumns(gridColumns(dm_, view_));
    // Money columns get footer sums, except wsfy and gz. Whole-number columns get a NumberSum
    // footer with final argument 0. The footer is set from the columns of the view current at
    // setup.
    grid_->setFooterCount(QStringLiteral("thismonth"));
    for (const journal::Column& c : journal::columns(dm_.settings().fields, view_)) {
        if (c.kind == journal::ColumnKind::Money && c.field != QLatin1String("wsfy") &&
            c.field != QLatin1String("gz"))
            grid_->setFooterSum(c.field);
        else if (c.kind == journal::ColumnKind::Whole)
            grid_->setFooterSum(c.field, FooterItem::Kind::NumberSum, {}, 0);
    }
    grid_->setAuditedColumn(QStringLiteral("js_man"));
    grid_->setMinimumSize(900, 360);
    // Activating a row opens its document, like the toolbar and popup entries.
    connect(grid_, &DataGrid::rowActivated, this, [this] { openCurrentDocument(); });
    connectGridExport(dm_, prompt_, *grid_, kTitle);
}

void TfrmStat_mx::setupMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("popupMenu"));
    QAction* document = menu->addAction(QStringLiteral("查看单据详细"));
    document->setObjectName(QStringLiteral("popDocument"));
    connect(document, &QAction::triggered, this, &TfrmStat_mx::openCurrentDocument);
    QAction* fields = menu->addAction(QStringLiteral("定义显示字段"));
    fields->setObjectName(QStringLiteral("popColumns"));
    connect(fields, &QAction::triggered, this, &TfrmStat_mx::defineColumns);
    grid_->setPopupMenu(menu);
}

void TfrmStat_mx::defineColumns() {
    // The chooser works on the store in db(), the same store applyLayouts reads hidden columns
    // from. The saved layouts themselves are kept in layoutDb().
    GridLayoutStore store(dm_.db());
    TfrmFields_1 dialog(store, layoutKey(dm_), grid_->layoutColumns(), prompt_, this);
    dialog.exec();
    // Columns shown again in the chooser come back before the hidden ones go.
    for (const GridColumn& c : gridColumns(dm_, view_))
        grid_->setColumnShown(c.field, true);
    applyLayouts();
}

// Applies the saved layout first, then the hidden columns. Each step is skipped when its store is
// unavailable.
void TfrmStat_mx::applyLayouts() {
    if (GridLayoutStore layouts(dm_.layoutDb()); layouts.available())
        grid_->applyLayout(layouts, layoutKey(dm_));
    if (GridLayoutStore hidden(dm_.db()); hidden.available())
        grid_->applyHiddenColumns(hidden, layoutKey(dm_));
}

void TfrmStat_mx::setPeriod(QDate from, QDate to) {
    from_->setValue(from);
    to_->setValue(to);
}

void TfrmStat_mx::setRoomAndClient(const QString& roomCode, const QString& clientName) {
    room_->setText(roomCode);
    client_->setText(clientName);
}

void TfrmStat_mx::query(journal::View view) {
    // The filter takes room, client, fee item, number and memo, all trimmed, in that order. The
    // memo box comes before the number box on screen but after it in the filter.
    journal::Request request{from_->value(),
                             to_->value(),
                             view,
                             {room_->text().trimmed(), client_->text().trimmed(),
                              kind_->text().trimmed(), number_->text().trimmed(),
                              memo_->text().trimmed()}};
    // If build fails, the outcome is shown and the grid and view are left unchanged.
    if (const Outcome o = journal::build(*dm_.db(), request); !o) {
        prompt_.show(o);
        return;
    }
    if (view != view_) {
        // The date column reads "收费日期" or "应收日期" by view.
        view_ = view;
        grid_->setColumns(gridColumns(dm_, view_));
        applyLayouts();
    }
    // The grid is filled from what readBack returns for the same filter.
    load(journal::readBack(*dm_.db(), request.filter));
}

void TfrmStat_mx::showBuilding(const QString& building) {
    load(journal::ofBuilding(*dm_.db(), building));
}

void TfrmStat_mx::load(const journal::Query& q) {
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, q.sql, q.values);
}

// Returns an empty string when no row is current.
QString TfrmStat_mx::currentText(const QString& column) const {
    const int row = grid_->currentSourceRow();
    return row < 0 ? QString() : model_->row(row).text(column);
}

// Opens the current line's document according to czy, passing the number in dh. With no current
// row it returns. The check-in and charge corrections run under their function code while their
// window is open. Other income, other expense and reservations open a baseinfo window for their
// function code. Any other czy value does nothing.
void TfrmStat_mx::openCurrentDocument() {
    const QString kind = currentText(QStringLiteral("czy"));
    const QString number = currentText(QStringLiteral("dh"));
    if (grid_->currentSourceRow() < 0)
        return;
    if (kind == QStringLiteral("入住")) {
        const FunctionScope scope(dm_.session(), functions::CheckinCorrection);
        TfrmRz1::openDocument(dm_, prompt_, this, number);
    } else if (kind == QStringLiteral("退房")) {
        TfrmSfTf1::openDocument(dm_, prompt_, files_, this, number);
    } else if (kind == QStringLiteral("收租水电")) {
        const FunctionScope scope(dm_.session(), functions::ChargeCorrection);
        TfrmSf1::open(dm_, prompt_, files_, this, number);
    } else if (kind == QStringLiteral("中途补费")) {
        TfrmBfy::open(dm_, prompt_, files_, this, number);
    } else {
        const int code = kind == QStringLiteral("其他支出")   ? functions::OtherExpense
                         : kind == QStringLiteral("其他收入") ? functions::OtherIncome
                         : kind == QStringLiteral("定金")     ? functions::Reservation
                                                              : 0;
        if (code == 0)
            return;
        TfrmBaseinfo::Options options;
        options.documentNumber = number;
        openBaseinfoWindowFor(dm_, prompt_, this, code, options);
    }
}

// The outcome is shown whether the audit succeeds or fails. After success the journal is requeried
// in the Collection view, even if the Due view was showing. The first row with the same dh is then
// selected again.
void TfrmStat_mx::auditCurrent(bool audit) {
    const QString kind = currentText(QStringLiteral("czy"));
    const QString number = currentText(QStringLiteral("dh"));
    const Outcome o =
        audit ? journal::auditLine(*dm_.db(), dm_.session(), dm_.clock(), kind, number)
              : journal::cancelAuditLine(*dm_.db(), dm_.session(), dm_.clock(), kind, number);
    prompt_.show(o);
    if (!o)
        return;
    query(journal::View::Collection);
    // Only the first row with a matching number is selected.
    for (int row = 0; row < grid_->rowCount(); ++row)
        if (model_->row(row).text(QStringLiteral("dh")) == number) {
            grid_->selectSourceRow(row);
            break;
        }
}

// The audit right is checked before the callback. The callback gets the window's period, and the
// Collection view is requeried after it returns.
void TfrmStat_mx::bulkAudit() {
    if (!dm_.session().mayAudit()) {
        prompt_.warning(QStringLiteral("你没数据审核权力，不能审核或取消审核！"));
        return;
    }
    if (!bulkAudit_) {
        prompt_.warning(QStringLiteral("批量审核尚未提供"));
        return;
    }
    bulkAudit_(from_->value(), to_->value());
    query(journal::View::Collection);
}

QDate TfrmStat_mx::yearBefore(QDate today) {
    // QDate clamps 29 February to the 28th of a common year.
    return today.addYears(-1);
}

// Without a database it returns without showing anything. The journal is loaded before the window
// opens.
void TfrmStat_mx::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                       BulkAudit bulkAudit) {
    if (!dm.db())
        return;
    TfrmStat_mx window(dm, prompt, files, parent, std::move(bulkAudit));
    window.query(journal::View::Collection);
    execCentred(window, parent);
}

void TfrmStat_mx::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                       const QString& roomCode, const QString& clientName, BulkAudit bulkAudit) {
    if (!dm.db())
        return;
    // The Journal function code stays in force until the window closes.
    const FunctionScope scope(dm.session(), functions::Journal);
    TfrmStat_mx window(dm, prompt, files, parent, std::move(bulkAudit));
    const QDate today = dm.clock().today();
    // The period runs from the same day a year ago up to today.
    window.setPeriod(yearBefore(today), today);
    window.setRoomAndClient(roomCode, clientName);
    window.query(journal::View::Collection);
    execCentred(window, parent);
}
