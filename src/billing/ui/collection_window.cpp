/*
 * Lists unpaid bills and lets the operator correct, delete, collect and print them. The
 * constructor builds a ListFrame from a search strip, a building strip, the grid and a BillFeeBox,
 * then runs search to fill the grid. Every query goes through query_, which calls showCurrentRow
 * after each run so the input box follows the selected row. While form_ is in edit mode that copy
 * is skipped, and recompute keeps the totals in step with typed amounts. Saving, by button or by
 * leaving the arrears field, ends in post, which reruns the query on the saved bill.
 */
#include "collection_window.h"

#include "action_row.h"
#include "batch_collection_window.h"
#include "batch_print_window.h"
#include "bill_fee_box.h"
#include "building_codes.h"
#include "building_strip.h"
#include "clock.h"
#include "collection.h"
#include "collection_prints.h"
#include "data_grid.h"
#include "finance_dialog.h"
#include "grid_export.h"
#include "grid_layout_keeper.h"
#include "grid_reload.h"
#include "guards.h"
#include "help_topics.h"
#include "help_window.h"
#include "list_completer.h"
#include "list_frame.h"
#include "lookups.h"
#include "modal.h"
#include "number_edit.h"
#include "print_actions.h"
#include "prompt.h"
#include "query_model.h"
#include "record_form.h"
#include "search_strip.h"
#include "tdm.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Names the frame and forms part of the layout key, so changing it stops matching column layouts
// already saved under it.
const QString kFormName = QStringLiteral("TfrmSf");

} // namespace

// setupGrid must run before search and layout_->apply, because both use objects it creates; the
// building strip lambda also uses query_, but only when clicked after construction.
TfrmSf::TfrmSf(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files) {
    ListFrame frame(*this, kFormName, collection::kTitle);
    form_ = frame.form();
    frame.addRow(buildSearch());
    // A building click replaces the list with that building's bills, whatever the search fields
    // hold.
    strip_ = frame.addBuildingStrip([this](const QString& building) {
        const collection::Query q = collection::buildingQuery(building);
        query_->run(q.sql, q.values);
    });
    // Codes are read once here, so buildings added while the window is open do not appear.
    strip_->setBuildings(buildingCodes(*dm_.db()));
    grid_ = frame.addGrid();
    frame.addBeside(buildInputBox());
    frame.addRow(buildButtons());
    setupGrid();
    setupMenu();
    frame.finish(buttons_);
    search();
    layout_->apply();
}

TfrmSf::~TfrmSf() = default;

QWidget* TfrmSf::buildSearch() {
    auto* box = new SearchStrip(this);
    searchRoom_ = box->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    searchClient_ = box->addEdit(QStringLiteral("客户名称："), QStringLiteral("searchClient"));
    searchCode_ = box->addEdit(QStringLiteral("内部编码："), QStringLiteral("searchCode"));
    ListCompleter::containing(searchRoom_, lookups::roomCodes(*dm_.db()));
    ListCompleter::byInitials(searchClient_, lookups::validClientNames(*dm_.db()));
    // The bank filter takes the room and code fields; the client field is not passed.
    auto bank = [this](collection::Bank kind) {
        const collection::Query q = collection::bankQuery(kind, searchRoom_->text().trimmed(),
                                                          searchCode_->text().trimmed());
        query_->run(q.sql, q.values);
    };
    connect(box->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this, &TfrmSf::search);
    connect(box->addButton(QStringLiteral("全部数据"), QStringLiteral("btnAll")),
            &QPushButton::clicked, this, &TfrmSf::showAll);
    connect(box->addButton(QStringLiteral("银行租户"), QStringLiteral("btnBank")),
            &QPushButton::clicked, this, [bank] { bank(collection::Bank::WithAccount); });
    connect(box->addButton(QStringLiteral("非银行租户"), QStringLiteral("btnCash")),
            &QPushButton::clicked, this, [bank] { bank(collection::Bank::WithoutAccount); });
    box->finish();
    form_->addBrowse(box);
    return box;
}

QWidget* TfrmSf::buildInputBox() {
    // The box registers its editors in fields_, the same FieldSet that showCurrentRow loads and
    // post reads back.
    auto* box = new BillFeeBox(QStringLiteral("收费项目"), fields_, prompt_, dm_.clock(),
                               dm_.settings().fields, this);
    feeBox_ = box;
    connect(box, &BillFeeBox::amountLeft, this, &TfrmSf::recompute);
    box->addAmount(QStringLiteral("up_yskye"), QStringLiteral("上次结余："));
    box->addDisplay(QStringLiteral("zj"), QStringLiteral("总计："), true);
    box->addDisplay(QStringLiteral("ysje"), QStringLiteral("应收金额："), true);
    box->addDate(QStringLiteral("cb_update"), QStringLiteral("收租开始日期："));
    box->addDate(QStringLiteral("zjyxq"), QStringLiteral("收租结束日期："));
    box->addDate(QStringLiteral("enddate"), QStringLiteral("续租合同结束："));
    box->addEditor(QStringLiteral("fwzj_new"), QStringLiteral("续租月租金："),
                   new MoneyEdit(prompt_, box));
    auto* arrears = new NumberEdit(prompt_, box);
    box->addEditor(QStringLiteral("qfday"), QStringLiteral("欠费天数："), arrears);
    // editingFinished fires on Return and on losing focus, so leaving the field with a number in
    // it saves the bill at its total when in edit mode.
    connect(arrears, &QLineEdit::editingFinished, this, [this, arrears] {
        if (arrears->holdsNumber())
            arrearsLeft();
    });
    box->addWide(QStringLiteral("memo"), QStringLiteral("收费备注："), new QLineEdit(box));
    form_->addInput(box);
    return box;
}

QWidget* TfrmSf::buildButtons() {
    return buildActionRow(
        this, *form_, buttons_,
        {
            {"btnEdit", "编辑", [this] { edit(); }},
            {"btnSave", "保存", [this] { save(); }, false},
            {"btnCancel", "取消", [this] { cancel(); }, false},
            {"btnDelete", "删除", [this] { remove(); }},
            {"btnCollect", "收费", [this] { collect(); }},
            {"btnBatch", "批量收费",
             [this] {
                 TfrmPl_sf::open(dm_, prompt_, this);
                 showAll(); // a batch run may close bills of any filter
             }},
            {"btnSheet", "单个收费单", [this] { printSheet(false); }},
            {"btnSheet2", "单个收费单2", [this] { printSheet(true); }},
            {"btnBatchSheet", "批量收费单", [this] { printBatch(batch_prints::Kind::Sheet); }},
            {"btnBatchSheet2", "批量收费单2", [this] { printBatch(batch_prints::Kind::Sheet2); }},
            {"btnExport", "导出", [this] { grid_->requestExport(); }},
        },
        [this] { showHelp(this, help::kCollection); });
}

void TfrmSf::setupGrid() {
    using C = ColumnFormat;
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    // The callback makes every run, including reruns after saves and deletes, refresh the input
    // box from the new current row.
    query_ = std::make_unique<GridQuery>(*grid_, *model_, *dm_.db(), prompt_,
                                         [this] { showCurrentRow(); });
    // Keyed by form, grid and operator name, so each operator keeps a separate column layout.
    layout_ = std::make_unique<GridLayoutKeeper>(
        *this, *grid_, dm_.layoutDb(),
        LayoutKey{kFormName, QStringLiteral("grid"), dm_.session().operatorName});
    const FieldNames& names = dm_.settings().fields;
    QList<GridColumn> columns = {{"dj_h", "单号", C::Text, 90},
                                 {"fw_code", "房号", C::Text, 80},
                                 {"lxr", "客户名称", C::Text, 70},
                                 {"lxdh", "联系电话", C::Text, 95},
                                 {"thismonth", "结算月份", C::Text, 60},
                                 {"jzlx", "收费类型", C::Text, 70},
                                 {"cb_update", "开始日期", C::Date, 85},
                                 {"zjyxq", "结束日期", C::Date, 85, GridStyle::LightYellow},
                                 {"zjyxq_ys", "应收日期", C::Date, 85},
                                 {"fwzj", "房租", C::Money, 70}};
    // Fee columns come from the configured field names and sit between rent and the shared water
    // and electricity columns.
    columns.append(billFeeColumns(names));
    columns.append({{"ft_sf", "分摊水费", C::Money, 65},
                    {"ft_df", "分摊电费", C::Money, 65},
                    {"znj", "滞纳金", C::Money, 60},
                    {"up_yskye", "上次结余", C::Money, 70},
                    {"zj", "总计", C::Money, 75},
                    {"ysje", "应收金额", C::Money, 80, GridStyle::LightYellow},
                    {"ssje", "财务实收金额", C::Money, 80},
                    {"memo", "收费备注", C::Text, 100},
                    {"cb_jsr", "加锁人", C::Text, 60},
                    {"oprman_cb", "抄表人", C::Text, 60}});
    grid_->setColumns(columns);
    grid_->setFooterCount(QStringLiteral("fw_code"));
    for (const char* sum : {"fwzj", "zj", "ysje"})
        grid_->setFooterSum(QLatin1String(sum));
    grid_->setMinimumSize(560, 380);
    // today is read once, so a window left open past midnight keeps colouring by the day it
    // opened. A bill due yesterday is Rose, one due today is not because the test is strict, and a
    // row without a valid due date is never Rose.
    const QDate today = dm_.clock().today();
    grid_->setRowStyle([this, today](int row) {
        const QDate due = model_->row(row).date(QStringLiteral("zjyxq_ys"));
        return due.isValid() && due < today ? GridStyle::Rose : GridStyle::None;
    });
    connect(grid_, &DataGrid::currentRowChanged, this, [this] { showCurrentRow(); });
    connectGridExport(dm_, prompt_, *grid_, windowTitle());
}

void TfrmSf::setupMenu() {
    grid_->setPopupMenu(buildPopupMenu(
        this, {{"actColumns", "自定义显示字段", [this] { layout_->defineColumns(prompt_); }}}));
}

void TfrmSf::search() {
    const collection::Query q =
        collection::listQuery(searchRoom_->text().trimmed(), searchClient_->text().trimmed());
    query_->run(q.sql, q.values);
}

void TfrmSf::showAll() {
    const collection::Query q = collection::allQuery();
    query_->run(q.sql, q.values);
}

void TfrmSf::showRoom(const QString& roomCode) {
    searchRoom_->setText(roomCode);
    searchClient_->clear();
    search();
}

void TfrmSf::rerun() {
    // After a save editingId_ is still set when this runs, so the grid returns to the saved bill;
    // otherwise it uses the current row's id, 0 when none.
    query_->rerunAt(editingId_ ? editingId_ : currentId());
}

std::optional<Row> TfrmSf::currentBill() const {
    return query_->currentRow();
}

qint64 TfrmSf::currentId() const {
    const std::optional<Row> bill = currentBill();
    return bill ? bill->integer(QStringLiteral("id")) : 0;
}

void TfrmSf::showCurrentRow() {
    // While editing, moving in the grid must not overwrite the amounts being typed.
    if (form_->editing())
        return;
    if (const std::optional<Row> bill = currentBill())
        fields_.load(*bill);
    else
        fields_.clear();
}

void TfrmSf::recompute() {
    if (!form_->editing())
        return;
    // Any amount box without a number stops the update, leaving the last totals on screen.
    for (MoneyEdit* box : feeBox_->amounts())
        if (!box->holdsNumber())
            return;
    // The current row's columns go in first and the edited amounts after, so typed amounts
    // override stored ones and unedited columns still count.
    QVariantMap values;
    if (const std::optional<Row> bill = currentBill())
        for (int i = 0; i < bill->columnCount(); ++i)
            values.insert(bill->columnName(i), bill->valueAt(i));
    for (auto it = feeBox_->amounts().cbegin(); it != feeBox_->amounts().cend(); ++it)
        values.insert(it.key(), it.value()->money().yuan());
    const collection::BillTotals totals = collection::billTotals(
        collection::billAmounts(Row::fromMap(values)), dm_.settings().cs.ismoney);
    // Both the total and the receivable box receive the same totals.total value.
    for (const char* column : {"zj", "ysje"})
        if (auto* box = qobject_cast<QLineEdit*>(fields_.editor(QLatin1String(column))))
            box->setText(totals.total.toString());
}

void TfrmSf::edit() {
    const std::optional<Row> bill = currentBill();
    // bill is dereferenced once the check passes, so checkEdit must fail when no row is selected.
    if (Outcome o = collection::checkEdit(dm_.session(), bill ? &*bill : nullptr); !o) {
        prompt_.warning(o.message);
        return;
    }
    editingId_ = bill->integer(QStringLiteral("id"));
    form_->enterEdit();
    // Focus lands on the rent amount so editing starts there.
    feeBox_->amounts().value(QStringLiteral("fwzj"))->setFocus();
}

void TfrmSf::save() {
    post(collection::saveBill);
}

// Leaving the days in arrears posts the bill at its total.
void TfrmSf::arrearsLeft() {
    // Outside edit mode, leaving the field does nothing.
    if (form_->editing())
        post(collection::saveBillAtTotal);
}

void TfrmSf::post(const BillSave& saveBill) {
    const Outcome o = saveBill(*dm_.db(), dm_.session(), dm_.clock(), dm_.settings(), editingId_,
                               fields_.values());
    // On failure the window stays in edit mode with editingId_ kept, so the operator can correct
    // the fields and save again.
    if (!o) {
        prompt_.warning(o.message);
        return;
    }
    form_->leaveEdit();
    rerun();
    // Cleared only after rerun, which reads it to reselect the saved bill.
    editingId_ = 0;
}

void TfrmSf::cancel() {
    // Edit mode must end first, since showCurrentRow returns early while editing; reloading then
    // discards the typed values.
    form_->leaveEdit();
    editingId_ = 0;
    showCurrentRow();
}

void TfrmSf::remove() {
    const std::optional<Row> bill = currentBill();
    if (Outcome o = collection::checkDelete(dm_.session(), bill ? &*bill : nullptr); !o) {
        prompt_.warning(o.message);
        return;
    }
    if (!prompt_.ask(collection::kDeleteQuestion))
        return;
    prompt_.show(collection::deleteBill(*dm_.db(), dm_.session(), dm_.clock(),
                                        bill->integer(QStringLiteral("id"))));
    // Reruns whether or not the delete succeeded, with no id to reselect.
    query_->rerun();
}

void TfrmSf::collect() {
    if (Outcome o = guards::mayOperateData(dm_.session()); !o) {
        prompt_.warning(o.message);
        return;
    }
    const std::optional<Row> bill = currentBill();
    if (!bill) {
        prompt_.warning(collection::kNoBill);
        return;
    }
    // A bill whose room code is blank after trimming cannot be collected.
    if (bill->text(QStringLiteral("fw_code")).trimmed().isEmpty()) {
        prompt_.warning(collection::kNoRoom);
        return;
    }
    // The collection dialog runs modally on the selected row, and the list is rerun afterwards
    // whatever its result.
    TfrmSf_sub dialog(dm_, prompt_, files_, *bill, this);
    execCentred(dialog, this);
    query_->rerun();
}

void TfrmSf::printSheet(bool second) {
    const std::optional<Row> bill = currentBill();
    // Same room-code test as collect, so a bill with a blank room has no charge sheet.
    if (!bill || bill->text(QStringLiteral("fw_code")).trimmed().isEmpty()) {
        prompt_.warning(kNothingToPrint);
        return;
    }
    previewPrint(dm_, prompt_, files_, this,
                 collection_prints::chargeSheetRequest(dm_, bill->integer(QStringLiteral("id")),
                                                       second ? collection_prints::Sheet::Bill1
                                                              : collection_prints::Sheet::Bill));
}

// Opens the batch print window for the chosen kind; unlike the batch collection button, the list
// is not rerun afterwards.
void TfrmSf::printBatch(batch_prints::Kind kind) {
    TfrmPl_dysfd::open(dm_, prompt_, files_, kind, this);
}

void TfrmSf::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                  const QString& roomCode) {
    TfrmSf window(dm, prompt, files, parent);
    // showRoom replaces the list the constructor loaded, so with a room code the search query runs
    // twice before the window shows.
    if (!roomCode.isEmpty())
        window.showRoom(roomCode);
    execCentred(window, parent);
}
