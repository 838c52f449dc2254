/*
 * Builds and runs the receivable/received dialog: a row of analysis and filter buttons, a building
 * strip, a date band, a grid with per-cell colours and a note on the integrity score. Nothing
 * loads until analyse() has run receivable::analyse over the database with a progress callback. It
 * then sets analysed_, loads every row and fills the four counter captions. After that first
 * analysis, the filter buttons and the building strip reload the grid through load() with queries
 * from receivable::rows. The grid's popup menu opens the room's journal, an SMS window, the export
 * and the column dialog, whose hidden columns are stored per form, grid and operator.
 */
#include "receivable_window.h"

#include "building_codes.h"
#include "building_strip.h"
#include "clock.h"
#include "data_grid.h"
#include "fields_dialog.h"
#include "grid_export.h"
#include "grid_layout_store.h"
#include "grid_reload.h"
#include "modal.h"
#include "prompt.h"
#include "query_model.h"
#include "row.h"
#include "single_sms_window.h"
#include "tdm.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Also the dialog's object name and the first part of layoutKey, so renaming it means layouts
// stored under the old name are no longer found.
const QString kFormName = QStringLiteral("TfrmStat_mx3_2");
const QString kTitle = QStringLiteral("应收已收表");

// Month cells show only their colour.
QString gridField(const QString& field) {
    // A month's data field is swapped for its coloured cell field, e.g. monthField(3) becomes
    // monthCell(3); every other field passes through unchanged.
    for (int m = 1; m <= 12; ++m)
        if (field == receivable::monthField(m))
            return receivable::monthCell(m);
    return field;
}

// Keeps the order of receivable::columns() and leaves out the hidden ones.
QList<GridColumn> gridColumns() {
    QList<GridColumn> columns;
    for (const receivable::Column& c : receivable::columns()) {
        if (c.hidden)
            continue;
        const QString field = gridField(c.column.field);
        // The fourth value is 28 only for the remapped month columns and 0 for the rest.
        columns.append(
            {field, c.column.caption, gridFormat(c.column.kind), field == c.column.field ? 0 : 28});
    }
    return columns;
}

// Tone::None, or any tone not listed, yields a default-constructed, invalid QColor.
QColor colourOf(receivable::Tone tone) {
    switch (tone) {
    case receivable::Tone::Blue:
        return QColor(0, 0, 255);
    case receivable::Tone::Yellow:
        return QColor(255, 255, 0);
    case receivable::Tone::Silver:
        return QColor(192, 192, 192);
    case receivable::Tone::Red:
        return QColor(255, 0, 0);
    case receivable::Tone::None:
        break;
    }
    return {};
}

// The operator's name is part of the key, so each operator keeps a separate set of hidden columns.
LayoutKey layoutKey(const TDM& dm) {
    return {kFormName, QStringLiteral("grid"), dm.session().operatorName};
}

} // namespace

TfrmStat_mx3_2::TfrmStat_mx3_2(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                               TfrmStat_mx::BulkAudit bulkAudit)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files), bulkAudit_(std::move(bulkAudit)) {
    setObjectName(kFormName);
    setWindowTitle(kTitle);
    setSizeGripEnabled(true);
    // The order matters: setupGrid needs grid_, and applyHiddenColumns runs after setColumns so
    // that the columns it hides exist.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildButtons());
    strip_ = new BuildingStrip(this);
    strip_->setObjectName(QStringLiteral("buildingStrip"));
    // The buildings are read once, at construction.
    strip_->setBuildings(buildingCodes(*dm_.db()));
    // Before the first analysis a chosen building is ignored (see showBuilding).
    connect(strip_, &BuildingStrip::buildingChosen, this, &TfrmStat_mx3_2::showBuilding);
    layout->addWidget(strip_);
    band_ = new QLabel(QStringLiteral("年度收租情况"), this);
    band_->setObjectName(QStringLiteral("yearBand"));
    layout->addWidget(band_);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    layout->addWidget(grid_, 1);
    layout->addWidget(buildNote());
    setupGrid();
    setupMenu();
    applyHiddenColumns();
}

QWidget* TfrmStat_mx3_2::buildButtons() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* start = new QPushButton(QStringLiteral("开始分析"), box);
    start->setObjectName(QStringLiteral("btnAnalyse"));
    // Enter starts the analysis; the filter buttons turn autoDefault off so that they never take
    // Enter instead.
    start->setDefault(true);
    connect(start, &QPushButton::clicked, this, &TfrmStat_mx3_2::analyse);
    row->addWidget(start);
    using F = receivable::Filter;
    // Each caption starts with a count of 0 and is replaced by showCounters after an analysis; the
    // lambda captures the filter by value, once per button.
    const auto add = [&](const char* name, const char* word, F filter) {
        auto* b = new QPushButton(receivable::caption(QString::fromUtf8(word), 0), box);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, filter] { showFilter(filter); });
        row->addWidget(b);
        return b;
    };
    idle_ = add("btnIdle", "闲置", F::Idle);
    receivable_ = add("btnReceivable", "应收", F::Receivable);
    arrears_ = add("btnArrears", "欠费", F::Arrears);
    expiring_ = add("btnExpiring", "合同到期", F::Expiring);
    progress_ = new QProgressBar(box);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setValue(0);
    row->addWidget(progress_, 1);
    return box;
}

QWidget* TfrmStat_mx3_2::buildNote() {
    auto* note = new QLabel(
        QStringLiteral(
            "说明：诚信指数起始100分，迟交一天扣一分，提前交一天加一分，分数累计。60分以下为"
            "不诚信。星级划分标准为：一星80分、二星90分、三星100分。"),
        this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    return note;
}

void TfrmStat_mx3_2::setupGrid() {
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    grid_->setColumns(gridColumns());
    grid_->setFooterCount(QStringLiteral("glc"), QStringLiteral("房间数："));
    grid_->setFooterCount(QStringLiteral("fw_code"), QString());
    // These five sums pass the kind and the extra arguments explicitly; wyj and dj below use
    // setFooterSum's defaults.
    for (const char* field : {"yj", "zj", "bysf", "byws", "xzts"})
        grid_->setFooterSum(QLatin1String(field), FooterItem::Kind::NumberSum, {}, 0);
    for (const char* field : {"wyj", "dj"})
        grid_->setFooterSum(QLatin1String(field));
    // The grid asks for every cell's colour, which is recomputed from the row and today's date on
    // each call.
    grid_->setCellBackground(
        [this](int row, const QString& field) { return cellColour(row, field); });
    grid_->setMinimumSize(1100, 380);
    connectGridExport(dm_, prompt_, *grid_, kTitle);
}

// A month cell is coloured by monthTone for its month number, e.g. monthCell(5) uses monthTone(r,
// 5, today); any other field goes to columnTone with the cs.mq setting.
QColor TfrmStat_mx3_2::cellColour(int row, const QString& field) const {
    const Row r = model_->row(row);
    const QDate today = dm_.clock().today();
    for (int m = 1; m <= 12; ++m)
        if (field == receivable::monthCell(m))
            return colourOf(receivable::monthTone(r, m, today));
    return colourOf(receivable::columnTone(r, field, today, dm_.settings().cs.mq));
}

void TfrmStat_mx3_2::setupMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("popupMenu"));
    // Each menu entry has an object name, a caption and the action it runs.
    const struct {
        const char* name;
        const char* caption;
        std::function<void()> run;
    } entries[] = {
        {"popDetails", "查看详细情况", [this] { showDetails(); }},
        {"popSms", "发短信通知", [this] { sendSms(); }},
        {"popExport", "导出数据", [this] { grid_->requestExport(); }},
        {"popColumns", "定义显示字段", [this] { defineColumns(); }},
    };
    for (const auto& e : entries) {
        QAction* a = menu->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QLatin1String(e.name));
        connect(a, &QAction::triggered, this, e.run);
    }
    grid_->setPopupMenu(menu);
}

// The dialog's result is ignored. Every column is shown again and the stored hidden set reapplied,
// so columns the dialog unhid reappear even after a cancel.
void TfrmStat_mx3_2::defineColumns() {
    GridLayoutStore store(dm_.db());
    TfrmFields_1 dialog(store, layoutKey(dm_), grid_->layoutColumns(), prompt_, this);
    dialog.exec();
    for (const GridColumn& c : gridColumns())
        grid_->setColumnShown(c.field, true);
    applyHiddenColumns();
}

void TfrmStat_mx3_2::applyHiddenColumns() {
    // When the store is not available, nothing is hidden and the columns stay as they are.
    if (GridLayoutStore hidden(dm_.db()); hidden.available())
        grid_->applyHiddenColumns(hidden, layoutKey(dm_));
}

void TfrmStat_mx3_2::analyse() {
    const QDate today = dm_.clock().today();
    band_->setText(QStringLiteral("年度收租情况  当前查询时间：%1年%2月%3日")
                       .arg(today.year())
                       .arg(today.month())
                       .arg(today.day()));
    progress_->setValue(0);
    // Repaints only when the whole percentage changes, so 2000 rooms cause at most 101 updates.
    // Excluding user input keeps the bar painting without letting clicks re-enter the analysis.
    int shownPercent = -1;
    const Outcome o = receivable::analyse(*dm_.db(), today, [&](int done, int total) {
        // A total of 0 counts as finished and avoids dividing by zero; done 37 of 200 gives 18.
        const int percent = total > 0 ? done * 100 / total : 100;
        if (percent == shownPercent)
            return;
        shownPercent = percent;
        progress_->setRange(0, 100);
        progress_->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // On failure, analysed_ keeps its earlier value and the bar stays at its last percentage.
    if (!o) {
        prompt_.show(o);
        return;
    }
    progress_->setRange(0, 100);
    progress_->setValue(100);
    // Once set, this stays true for the dialog's life and unlocks showFilter and showBuilding.
    analysed_ = true;
    showFilter(receivable::Filter::All);
    showCounters();
}

void TfrmStat_mx3_2::showCounters() {
    const receivable::Counters n =
        receivable::counters(*dm_.db(), dm_.clock().today(), dm_.settings().cs.mq);
    idle_->setText(receivable::caption(QStringLiteral("闲置"), n.idle));
    receivable_->setText(receivable::caption(QStringLiteral("应收"), n.receivable));
    arrears_->setText(receivable::caption(QStringLiteral("欠费"), n.arrears));
    expiring_->setText(receivable::caption(QStringLiteral("合同到期"), n.expiring));
}

// Before any analysis this warns instead of loading.
void TfrmStat_mx3_2::showFilter(receivable::Filter filter) {
    if (!analysed_) {
        prompt_.warning(QStringLiteral("请先点左边的[统计分析]按钮!"));
        return;
    }
    load(receivable::rows(*dm_.db(), filter, dm_.clock().today(), dm_.settings().cs.mq));
}

// Unlike showFilter, this does nothing before analysis. It always loads the All filter, narrowed
// to the building.
void TfrmStat_mx3_2::showBuilding(const QString& building) {
    if (analysed_)
        load(receivable::rows(*dm_.db(), receivable::Filter::All, dm_.clock().today(),
                              dm_.settings().cs.mq, building));
}

void TfrmStat_mx3_2::load(const journal::Query& q) {
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, q.sql, q.values);
}

// Empty when the grid has no current row; otherwise the text is read from the model at the grid's
// source row.
QString TfrmStat_mx3_2::currentText(const QString& column) const {
    const int row = grid_->currentSourceRow();
    return row < 0 ? QString() : model_->row(row).text(column);
}

// The isby7 right is checked before the current row. The room code, the client name and bulkAudit_
// go unchanged to the journal window.
void TfrmStat_mx3_2::showDetails() {
    if (!dm_.session().has(QStringLiteral("isby7"))) {
        prompt_.warning(QStringLiteral("你没有对帐审核权力，不能进行操作！"));
        return;
    }
    if (grid_->currentSourceRow() < 0)
        return;
    TfrmStat_mx::open(dm_, prompt_, files_, this, currentText(QStringLiteral("fw_code")),
                      currentText(QStringLiteral("khname")), bulkAudit_);
}

void TfrmStat_mx3_2::sendSms() {
    // The phone comes from the mj1 column of the current row and must pass validMobile before the
    // SMS window opens.
    const QString phone = currentText(QStringLiteral("mj1"));
    if (!receivable::validMobile(phone)) {
        prompt_.warning(QStringLiteral("联系电话不正确，请确认！"));
        return;
    }
    TfrmDx_one::open(dm_, prompt_, phone, this);
}

void TfrmStat_mx3_2::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                          TfrmStat_mx::BulkAudit bulkAudit) {
    // Without a database, no window is shown at all.
    if (!dm.db())
        return;
    TfrmStat_mx3_2 window(dm, prompt, files, parent, std::move(bulkAudit));
    // The window lives on the stack, so it is destroyed when execCentred returns.
    execCentred(window, parent);
}
