/*
 * Builds the monthly settlement window and shows its bills. The search strip and the building
 * strip decide which bills the GridQuery loads into the grid. Each move of the grid's current row
 * shows that bill in the read-only fields, the meter boxes and the amounts box beside the grid.
 * The year and month spin boxes and the meter boxes call into the window's add and edit actions,
 * which prefill a room's reading and preview its amounts while the form is editing. setupGrid must
 * run before showAll because it creates query_, and the operator's saved column layout is applied
 * last.
 */
#include "operation_window.h"

#include "action_row.h"
#include "batch_print_window.h"
#include "building_codes.h"
#include "building_strip.h"
#include "clock.h"
#include "collection.h"
#include "data_grid.h"
#include "grid_export.h"
#include "grid_layout_keeper.h"
#include "grid_reload.h"
#include "help_topics.h"
#include "help_window.h"
#include "list_completer.h"
#include "list_frame.h"
#include "lookups.h"
#include "meter_boxes.h"
#include "modal.h"
#include "query_model.h"
#include "read_only_box.h"
#include "record_form.h"
#include "search_strip.h"
#include "settlement.h"
#include "tdm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Object name of the dialog; together with "grid" and the operator's name it also keys the saved
// grid layout.
const QString kFormName = QStringLiteral("TfrmOperation");

// The bill's meter columns in the grid: previous and current reading, usage,
// unit price and charge, captioned with the meter names of fields.ini.
QList<GridColumn> meterColumns(const FieldNames& names) {
    using C = ColumnFormat;
    QList<GridColumn> columns;
    for (billing::Meter m : billing::kMeters) {
        const billing::MeterColumns& c = billing::meterColumns(m);
        // Each caption is the meter's configured name plus a fixed suffix, so a meter named X
        // gives X前刻度, X现刻度, X用量, X单价 and X费用, five columns per meter in billing::kMeters order.
        const QString name = names.meterName(c.nameIndex);
        columns.append({{c.previous, name + QStringLiteral("前刻度"), C::Number, 70},
                        {c.reading, name + QStringLiteral("现刻度"), C::Number, 70},
                        {c.usage, name + QStringLiteral("用量"), C::Number, 60},
                        {c.billPrice, name + QStringLiteral("单价"), C::Number, 55},
                        {c.charge, name + QStringLiteral("费用"), C::Money, 65}});
    }
    return columns;
}

// Right-aligned spin box limited to from..to; QSpinBox clamps any value set outside that range,
// which setMonth relies on.
QSpinBox* spin(QWidget* parent, const char* name, int from, int to) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(from, to);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

// The frame's calls fix the layout from top to bottom: search strip, building strip, the grid with
// the input box beside it, then the button row. The building strip's callback only touches query_
// when a building is clicked, which is after setupGrid has created it.
TfrmOperation::TfrmOperation(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                             BatchReadingOpener batchReading)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files),
      batchReading_(std::move(batchReading)) {
    ListFrame frame(*this, kFormName, settlement::kTitle);
    form_ = frame.form();
    frame.addRow(buildSearch());
    strip_ = frame.addBuildingStrip([this](const QString& building) {
        const collection::Query q = collection::buildingQuery(building);
        query_->run(q.sql, q.values);
    });
    // Building codes are read from the database once, when the window opens.
    strip_->setBuildings(buildingCodes(*dm_.db()));
    grid_ = frame.addGrid();
    frame.addBeside(buildInputBox(), Qt::AlignTop);
    frame.addRow(buildButtons());
    setupGrid();
    setupMenu();
    frame.finish(buttons_);
    // showAll needs query_, so it must follow setupGrid; showCurrentRow, the row callback given to
    // query_, then shows the first bill.
    showAll();
    // The operator's saved column layout is applied only once every column exists.
    layout_->apply();
}

TfrmOperation::~TfrmOperation() = default;

QWidget* TfrmOperation::buildSearch() {
    auto* box = new SearchStrip(this);
    searchRoom_ = box->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    searchClient_ = box->addEdit(QStringLiteral("客户名称："), QStringLiteral("searchClient"));
    // The completion lists are read once here, so rooms or clients added later are not offered
    // until the window is opened again.
    ListCompleter::containing(searchRoom_, lookups::roomCodes(*dm_.db()));
    ListCompleter::byInitials(searchClient_, lookups::validClientNames(*dm_.db()));
    connect(box->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this, &TfrmOperation::search);
    connect(box->addButton(QStringLiteral("全部数据"), QStringLiteral("btnAll")),
            &QPushButton::clicked, this, &TfrmOperation::showAll);
    box->finish();
    form_->addBrowse(box);
    return box;
}

QWidget* TfrmOperation::buildInputBox() {
    auto* box = new QGroupBox(QStringLiteral("抄表输入"), this);
    box->setObjectName(QStringLiteral("inputBox"));
    auto* grid = new QGridLayout;
    // Each read-only field is named field_<column> and registered in fields_ under its bill
    // column, so fields_.load and fields_.clear fill or empty it by that name; it is kept wide
    // enough for a sample room code plus 16 pixels.
    auto readOnly = [this, box](const char* column) {
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("field_") + QLatin1String(column));
        makeReadOnlyBox(edit);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("A栋#1010")) +
                              16);
        fields_.add(QLatin1String(column), edit);
        return edit;
    };
    // The pick button is stored in buttons_ under btnPick so that add and edit can enable or
    // disable it.
    auto* pick = makeFormButton(this, buttons_, QStringLiteral("btnPick"), QStringLiteral("选"));
    pick->setFixedWidth(pick->fontMetrics().horizontalAdvance(pick->text()) + 20);
    connect(pick, &QPushButton::clicked, this, &TfrmOperation::pickRoom);
    auto* room = new QHBoxLayout;
    room->addWidget(readOnly("fw_code"), 1);
    room->addWidget(pick);
    grid->addWidget(new QLabel(QStringLiteral("房号："), box), 0, 0);
    grid->addLayout(room, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("客户名称："), box), 0, 2);
    grid->addWidget(readOnly("lxr"), 0, 3);

    year_ = spin(box, "cb_year", 1900, 2999);
    month_ = spin(box, "cb_month", 1, 12);
    // A year or month change re-prefills the picked room for the new month. prefillRoom returns at
    // once outside add or edit mode and while setMonth is filling the boxes, so only changes made
    // by the operator take effect.
    for (QSpinBox* s : {year_, month_})
        connect(s, &QSpinBox::valueChanged, this, [this] { prefillRoom(); });
    grid->addWidget(new QLabel(QStringLiteral("年份："), box), 1, 0);
    grid->addWidget(year_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("月份："), box), 1, 2);
    grid->addWidget(month_, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("收费类型："), box), 2, 0);
    grid->addWidget(readOnly("jzlx"), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("收租开始日期："), box), 2, 2);
    grid->addWidget(readOnly("cb_update"), 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Each typed reading or replaced mark reworks the amounts preview, which does nothing unless
    // the form is editing and a room has been chosen.
    meters_ = new MeterBoxes(prompt_, dm_.settings().fields, box);
    connect(meters_, &MeterBoxes::readingsChanged, this, &TfrmOperation::previewAmounts);
    auto* column = new QVBoxLayout(box);
    column->addLayout(grid);
    column->addWidget(meters_);
    column->addWidget(buildAmounts());
    column->addStretch(1);
    form_->addInput(box);
    return box;
}

// The bill's total and its parts, worked out again as the readings are typed.
QWidget* TfrmOperation::buildAmounts() {
    auto* box = new QGroupBox(QStringLiteral("本次费用"), this);
    box->setObjectName(QStringLiteral("amountsBox"));
    auto* grid = new QGridLayout(box);
    // These names are the keys that showAmounts looks up in amounts_, so the two lists must hold
    // the same five names.
    const std::pair<const char*, const char*> shown[] = {{"rent", "房租："},
                                                         {"fees", "各项费用："},
                                                         {"utilities", "水电费用："},
                                                         {"previousBalance", "上次结余："},
                                                         {"total", "总计："}};
    int cell = 0;
    for (const auto& [name, caption] : shown) {
        auto* amount = new QLineEdit(box);
        amount->setObjectName(QStringLiteral("amount_") + QLatin1String(name));
        amount->setAlignment(Qt::AlignRight);
        makeReadOnlyBox(amount);
        amounts_.insert(QLatin1String(name), amount);
        // Two amounts go on each grid row. Cell n goes to row n/2, with its caption in column
        // (n%2)*2 and its box just to the right. So previousBalance (cell 3) sits at row 1 in
        // columns 2 and 3, and total (cell 4) starts row 2.
        grid->addWidget(new QLabel(QString::fromUtf8(caption), box), cell / 2, (cell % 2) * 2);
        grid->addWidget(amount, cell / 2, (cell % 2) * 2 + 1);
        ++cell;
    }
    return box;
}

QWidget* TfrmOperation::buildButtons() {
    return buildActionRow(this, *form_, buttons_,
                          {
                              {"btnAdd", "新增抄表", [this] { add(); }},
                              {"btnEdit", "编辑", [this] { edit(); }},
                              {"btnDelete", "删除", [this] { remove(); }},
                              {"btnSave", "保存", [this] { save(); }, false},
                              {"btnCancel", "取消", [this] { cancel(); }, false},
                              {"btnLock", "抄表数据加锁", [this] { lockAll(); }},
                              {"btnNotices", "打印通知单",
                               [this] {
                                   // Batch notice printing opens its own window over this one, and
                                   // the grid is not reloaded afterwards.
                                   TfrmPl_dysfd::open(dm_, prompt_, files_,
                                                      batch_prints::Kind::Notice, this);
                               }},
                              {"btnNotice", "单个通知单", [this] { printNotice(); }},
                              {"btnBatchReading", "批量抄表", [this] { openBatchReading(); }},
                              {"btnExport", "导出数据", [this] { grid_->requestExport(); }},
                          },
                          [this] { showHelp(this, help::kSettlement); });
}

void TfrmOperation::setupGrid() {
    using C = ColumnFormat;
    // The grid is the model's Qt parent. query_ fills the model and calls showCurrentRow after
    // each run. layout_ keeps the column layout per form, grid and operator.
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    query_ = std::make_unique<GridQuery>(*grid_, *model_, *dm_.db(), prompt_,
                                         [this] { showCurrentRow(); });
    layout_ = std::make_unique<GridLayoutKeeper>(
        *this, *grid_, dm_.layoutDb(),
        LayoutKey{kFormName, QStringLiteral("grid"), dm_.session().operatorName});
    const FieldNames& names = dm_.settings().fields;
    // Column order: bill fields first, then the eight fee columns, the five columns of each meter,
    // and finally the balance, the totals and who read and locked the bill.
    QList<GridColumn> columns = {
        {"dj_h", "单号", C::Text, 90},          {"fw_code", "房号", C::Text, 80},
        {"lxr", "客户名称", C::Text, 70},       {"thismonth", "结算月份", C::Text, 60},
        {"jzlx", "收费类型", C::Text, 70},      {"cbdatetime", "抄表日期", C::Date, 85},
        {"cb_update", "开始日期", C::Date, 85}, {"zjyxq", "结束日期", C::Date, 85},
        {"fwzj", "房租", C::Money, 70}};
    // Indexes 0 to 7 of billFeeColumns, each captioned by the fee name with the same index.
    for (int i = 0; i < 8; ++i)
        columns.append({billing::billFeeColumns()[i], names.feeName(i), C::Money, 65});
    columns.append(meterColumns(names));
    columns.append({{"up_yskye", "上次结余", C::Money, 70},
                    {"zj", "总计", C::Money, 75},
                    {"ysje", "应收金额", C::Money, 80},
                    {"zjyxq_ys", "应收日期", C::Date, 85},
                    {"oprman_cb", "抄表人", C::Text, 60},
                    {"cb_jsr", "加锁人", C::Text, 60}});
    grid_->setColumns(columns);
    // The footer counts rows by room code and sums rent, total and amount receivable.
    grid_->setFooterCount(QStringLiteral("fw_code"));
    for (const char* sum : {"fwzj", "zj", "ysje"})
        grid_->setFooterSum(QLatin1String(sum));
    grid_->setMinimumSize(520, 380);
    // Moving the current row refreshes the input box, except while a bill is being added or
    // edited.
    connect(grid_, &DataGrid::currentRowChanged, this, [this] { showCurrentRow(); });
    connectGridExport(dm_, prompt_, *grid_, windowTitle());
}

void TfrmOperation::setupMenu() {
    grid_->setPopupMenu(buildPopupMenu(
        this, {{"actBatchReading", "批量抄表", [this] { openBatchReading(); }},
               {"actColumns", "自定义显示字段", [this] { layout_->defineColumns(prompt_); }}}));
}

// Both search texts are trimmed before listQuery builds the statement and its bound values.
void TfrmOperation::search() {
    const collection::Query q =
        collection::listQuery(searchRoom_->text().trimmed(), searchClient_->text().trimmed());
    query_->run(q.sql, q.values);
}

void TfrmOperation::showAll() {
    const collection::Query q = collection::allQuery();
    query_->run(q.sql, q.values);
}

std::optional<Row> TfrmOperation::currentBill() const {
    return query_->currentRow();
}

void TfrmOperation::showCurrentRow() {
    // While a bill is being added or edited, row changes, including those from a grid reload,
    // leave the typed values alone; cancel calls this again once edit mode is left.
    if (form_->editing())
        return;
    if (const std::optional<Row> bill = currentBill()) {
        showBill(*bill);
    } else {
        // With no current row, as after an empty search, every field, meter box and amount is
        // cleared.
        fields_.clear();
        meters_->clear();
        showAmounts(std::nullopt);
    }
    // The usage boxes are hidden whichever branch was taken.
    meters_->hideUsages();
}

void TfrmOperation::showBill(const Row& bill) {
    fields_.load(bill);
    meters_->load(bill);
    showAmounts(settlement::amountsOf(bill));
    // The month is set through setMonth so that filling the spin boxes does not start a prefill.
    setMonth(bill.text(QStringLiteral("cb_year")), bill.text(QStringLiteral("cb_month")));
}

void TfrmOperation::showAmounts(const std::optional<settlement::Amounts>& amounts) {
    const std::pair<const char*, Money settlement::Amounts::*> parts[] = {
        {"rent", &settlement::Amounts::rent},
        {"fees", &settlement::Amounts::fees},
        {"utilities", &settlement::Amounts::utilities},
        {"previousBalance", &settlement::Amounts::previousBalance},
        {"total", &settlement::Amounts::total}};
    // Each name is paired with a pointer to the Amounts member it shows; an empty optional blanks
    // all five boxes.
    for (const auto& [name, part] : parts)
        amounts_.value(QLatin1String(name))
            ->setText(amounts ? ((*amounts).*part).toString() : QString());
}

// Readings that give no bill yet (a box that is no number, a reading below
// the previous one) leave the amounts empty until they do.
void TfrmOperation::previewAmounts() {
    // There is a draft to price only while the form is editing and a room is picked; fw_id is 0
    // after add, clearRoom or cancel.
    if (!form_->editing() || draft_.value(QStringLiteral("fw_id")).toLongLong() == 0)
        return;
    if (!meters_->holdNumbers()) {
        showAmounts(std::nullopt);
        return;
    }
    // The preview works from the prefilled draft and the typed readings; a failed outcome shows
    // empty amounts and no message.
    const settlement::Preview p =
        settlement::preview(*dm_.db(), dm_.session(), dm_.settings(), draft_, meters_->readings());
    showAmounts(p.outcome ? std::optional(p.amounts) : std::nullopt);
}

void TfrmOperation::setMonth(const QString& year, const QString& month) {
    // settingFields_ stops the spin boxes' valueChanged from prefilling. Text that is no number
    // converts to 0, which the spin boxes clamp to 1900 for the year and 1 for the month.
    settingFields_ = true;
    year_->setValue(year.toInt());
    month_->setValue(month.toInt());
    settingFields_ = false;
}

QString TfrmOperation::month() const {
    // Gives the year followed by the month padded to two digits, so month 3 becomes 03. save
    // stores right(2) of this as cb_month, and prefillRoom compares the whole string with the
    // stored thismonth.
    return QString::number(year_->value()) +
           QStringLiteral("%1").arg(month_->value(), 2, 10, QLatin1Char('0'));
}

void TfrmOperation::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                         BatchReadingOpener batchReading) {
    // The window lives on the stack for the modal run and is destroyed when execCentred returns.
    TfrmOperation window(dm, prompt, files, parent, std::move(batchReading));
    execCentred(window, parent);
}
