/*
 * Lists collected bills for a chosen month and lets the operator correct them, undo a collection,
 * change meter readings, set or clear the audit mark and reprint sheets. Construction follows the
 * collection window: a ListFrame with a search strip, grid and BillFeeBox, then search and the
 * saved layout. Each action that needs a bill goes through passes, which asks
 * charge_correction::check and shows its message on refusal. During an edit, recompute and
 * showBalance keep the receivable and the balance in step with the amounts and the received sum,
 * and save reruns on the edited bill.
 */
#include "correction_window.h"

#include "action_row.h"
#include "audit.h"
#include "bill_fee_box.h"
#include "charge_correction.h"
#include "clock.h"
#include "collection_prints.h"
#include "data_grid.h"
#include "grid_layout_keeper.h"
#include "grid_reload.h"
#include "help_topics.h"
#include "help_window.h"
#include "list_frame.h"
#include "modal.h"
#include "number_edit.h"
#include "print_actions.h"
#include "prompt.h"
#include "query_model.h"
#include "readings_dialog.h"
#include "record_form.h"
#include "search_strip.h"
#include "tdm.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

namespace {

// Differs from the collection window's name, so the two grids keep separate saved layouts.
const QString kFormName = QStringLiteral("TfrmSf1");
using Action = charge_correction::Action;

} // namespace

// A non-empty documentNumber pins search to that document.
TfrmSf1::TfrmSf1(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                 QString documentNumber)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files),
      documentNumber_(std::move(documentNumber)) {
    ListFrame frame(*this, kFormName, charge_correction::kTitle);
    form_ = frame.form();
    frame.addRow(buildSearch());
    grid_ = frame.addGrid();
    frame.addBeside(buildInputBox());
    frame.addRow(buildButtons());
    setupGrid();
    setupMenu();
    frame.finish(buttons_);
    search();
    layout_->apply();
}

TfrmSf1::~TfrmSf1() = default;

QWidget* TfrmSf1::buildSearch() {
    auto* box = new SearchStrip(this);
    // Year and month start at the clock's current month, so without a document number the first
    // search lists that month.
    const QDate today = dm_.clock().today();
    year_ = new QSpinBox(box);
    year_->setObjectName(QStringLiteral("year"));
    // Years outside 1990 to 2100 cannot be entered.
    year_->setRange(1990, 2100);
    year_->setValue(today.year());
    month_ = new QSpinBox(box);
    month_->setObjectName(QStringLiteral("month"));
    month_->setRange(1, 12);
    month_->setValue(today.month());
    box->addLabelled(QStringLiteral("年："), year_);
    box->addLabelled(QStringLiteral("月："), month_);
    searchRoom_ = box->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    searchCode_ = box->addEdit(QStringLiteral("内部编码："), QStringLiteral("searchCode"));
    connect(box->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this, &TfrmSf1::search);
    connect(box->addButton(QStringLiteral("全部数据"), QStringLiteral("btnAll")),
            &QPushButton::clicked, this, &TfrmSf1::showAll);
    box->finish();
    form_->addBrowse(box);
    return box;
}

QWidget* TfrmSf1::buildInputBox() {
    auto* box = new BillFeeBox(QStringLiteral("收费数据"), fields_, prompt_, dm_.clock(),
                               dm_.settings().fields, this);
    feeBox_ = box;
    connect(box, &BillFeeBox::amountLeft, this, &TfrmSf1::recompute);
    box->addAmount(QStringLiteral("up_yskye"), QStringLiteral("上次结余："));
    box->addDisplay(QStringLiteral("ysje"), QStringLiteral("应收金额："), true);
    auto* received = new MoneyEdit(prompt_, box);
    // Typing a received amount updates the balance without waiting for a fee box to be left.
    connect(received, &QLineEdit::editingFinished, this, &TfrmSf1::showBalance);
    box->addEditor(QStringLiteral("ssje"), QStringLiteral("实收金额："), received);
    box->addDisplay(QStringLiteral("yskye"), QStringLiteral("本次结余："), true);
    box->addDate(QStringLiteral("cldate"), QStringLiteral("财务收费日期："));
    auto* method = new QComboBox(box);
    // The blank first entry carries a null id, so a bill with no payment method has an item to
    // show.
    method->addItem(QString(), QVariant());
    // Methods are the baseinfo rows with flag 305 in id order; each item shows the code and
    // carries the id as its data.
    for (const Row& m : dm_.db()->select(
             QStringLiteral("select id,code from baseinfo where flag=305 order by id")))
        method->addItem(m.text(QStringLiteral("code")), m.integer(QStringLiteral("id")));
    box->addEditor(QStringLiteral("sflx_type"), QStringLiteral("收费方式："), method);
    box->addEditor(QStringLiteral("hth"), QStringLiteral("合同号："), new QLineEdit(box));
    box->addDate(QStringLiteral("cb_update"), QStringLiteral("收租开始日期："));
    box->addDate(QStringLiteral("zjyxq"), QStringLiteral("收租结束日期："));
    box->addWide(QStringLiteral("memo"), QStringLiteral("备注："), new QLineEdit(box));
    form_->addInput(box);
    return box;
}

QWidget* TfrmSf1::buildButtons() {
    return buildActionRow(this, *form_, buttons_,
                          {
                              {"btnEdit", "编辑", [this] { edit(); }},
                              {"btnSave", "保存", [this] { save(); }, false},
                              {"btnCancel", "取消", [this] { cancel(); }, false},
                              {"btnDelete", "删除", [this] { remove(); }},
                              {"btnUndo", "取消收费", [this] { undo(); }},
                              {"btnReadings", "修改水电刻度", [this] { changeReadings(); }},
                              {"btnReprint", "补打收费单", [this] { reprint(false); }},
                              {"btnReprint2", "补打收费单2", [this] { reprint(true); }},
                          },
                          [this] { showHelp(this, help::kCorrections); });
}

void TfrmSf1::setupGrid() {
    using C = ColumnFormat;
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    query_ = std::make_unique<GridQuery>(*grid_, *model_, *dm_.db(), prompt_,
                                         [this] { showCurrentRow(); });
    layout_ = std::make_unique<GridLayoutKeeper>(
        *this, *grid_, dm_.layoutDb(),
        LayoutKey{kFormName, QStringLiteral("grid"), dm_.session().operatorName});
    QList<GridColumn> columns = {{"dj_h", "单号", C::Text, 90},
                                 {"fw_code", "房号", C::Text, 80},
                                 {"lxr", "客户名称", C::Text, 70},
                                 {"lxdh", "联系电话", C::Text, 95},
                                 {"thismonth", "结算月份", C::Text, 60},
                                 {"paymethod", "收费方式", C::Text, 70},
                                 {"ysje", "应收金额", C::Money, 80},
                                 {"ssje", "实收金额", C::Money, 80},
                                 {"yskye", "本次结余", C::Money, 75},
                                 {"jfdate1", "结算时间", C::Text, 60},
                                 {"cldate", "财务收费日期", C::Date, 90},
                                 {"cb_update", "开始日期", C::Date, 85, GridStyle::LightYellow},
                                 {"zjyxq", "结束日期", C::Date, 85, GridStyle::LightYellow},
                                 {"fwzj", "房租", C::Money, 70}};
    columns.append(billFeeColumns(dm_.settings().fields));
    const FieldNames& names = dm_.settings().fields;
    // Pairs each reading column with a meter index for meterName; for example the ls column is
    // headed by meter 1's name followed by the reading suffix.
    const struct {
        const char* column;
        int meter;
    } readings[] = {{"ls", 1}, {"rs", 0}, {"df", 2}, {"mq", 3}};
    for (const auto& r : readings)
        columns.append({QLatin1String(r.column),
                        names.meterName(r.meter) + QStringLiteral("现刻度"), C::Auto, 70});
    columns.append({{"up_yskye", "上次结余", C::Money, 70},
                    {"memo", "备注", C::Text, 100},
                    {"istrue", "有效记录", C::Auto, 60},
                    {"js_man", "审核人", C::Text, 60},
                    {"js_date", "审核时间", C::Date, 85}});
    grid_->setColumns(columns);
    grid_->setFooterCount(QStringLiteral("fw_code"));
    for (const char* sum : {"ysje", "ssje", "yskye"})
        grid_->setFooterSum(QLatin1String(sum));
    grid_->setMinimumSize(560, 380);
    // Rows whose istrue is false are tinted MoneyGreen; valid ones stay plain.
    grid_->setRowStyle([this](int row) {
        return model_->row(row).boolean(QStringLiteral("istrue")) ? GridStyle::None
                                                                  : GridStyle::MoneyGreen;
    });
    connect(grid_, &DataGrid::currentRowChanged, this, [this] { showCurrentRow(); });
}

void TfrmSf1::setupMenu() {
    // One menu is shared by the grid and the form, and the form call also receives the Edit
    // button.
    QMenu* menu = buildPopupMenu(
        this, {
                  {"actEdit", "编辑数据", [this] { edit(); }},
                  {"actDelete", "删除数据", [this] { remove(); }},
                  {"actAudit", "数据审核", [this] { markAudit(true); }},
                  {"actUnaudit", "取消审核", [this] { markAudit(false); }},
                  {"actColumns", "定义显示字段", [this] { layout_->defineColumns(prompt_); }},
              });
    grid_->setPopupMenu(menu);
    form_->setPopupMenu(menu, buttons_.value(QStringLiteral("btnEdit")));
}

void TfrmSf1::search() {
    // A given document number overrides year, month, room and code, so search runs documentQuery
    // and the strip fields are ignored; showAll ignores the number.
    const charge_correction::Query q =
        documentNumber_.isEmpty() ? charge_correction::listQuery(searchRoom_->text().trimmed(),
                                                                 searchCode_->text().trimmed(),
                                                                 year_->value(), month_->value())
                                  : charge_correction::documentQuery(documentNumber_);
    query_->run(q.sql, q.values);
}

void TfrmSf1::showAll() {
    const charge_correction::Query q = charge_correction::allQuery();
    query_->run(q.sql, q.values);
}

std::optional<Row> TfrmSf1::currentBill() const {
    return query_->currentRow();
}

// Takes the action as an int and casts it back to Action; the refusal message is shown here, so
// callers only need to return.
bool TfrmSf1::passes(int action) {
    const std::optional<Row> bill = currentBill();
    const Outcome o = charge_correction::check(dm_.session(), bill ? &*bill : nullptr,
                                               static_cast<Action>(action));
    if (!o)
        prompt_.warning(o.message);
    return o.ok;
}

void TfrmSf1::showCurrentRow() {
    // As in the collection window, the fields are not overwritten while editing.
    if (form_->editing())
        return;
    if (const std::optional<Row> bill = currentBill())
        fields_.load(*bill);
    else
        fields_.clear();
}

void TfrmSf1::recompute() {
    if (!form_->editing())
        return;
    QVariantMap values;
    if (const std::optional<Row> bill = currentBill())
        for (int i = 0; i < bill->columnCount(); ++i)
            values.insert(bill->columnName(i), bill->valueAt(i));
    // A non-numeric amount abandons the update partway through the loop; the partly filled map is
    // dropped and the displays keep their last values.
    for (auto it = feeBox_->amounts().cbegin(); it != feeBox_->amounts().cend(); ++it) {
        if (!it.value()->holdsNumber())
            return;
        // Typed amounts go in after the row's columns and override them.
        values.insert(it.key(), it.value()->money().yuan());
    }
    const collection::BillTotals totals = collection::billTotals(
        collection::billAmounts(Row::fromMap(values)), dm_.settings().cs.ismoney);
    // Only the receivable is written here; the balance follows in showBalance.
    if (auto* receivable = qobject_cast<QLineEdit*>(fields_.editor(QStringLiteral("ysje"))))
        receivable->setText(totals.total.toString());
    showBalance();
}

void TfrmSf1::showBalance() {
    auto* receivable = qobject_cast<MoneyEdit*>(fields_.editor(QStringLiteral("ysje")));
    auto* received = qobject_cast<MoneyEdit*>(fields_.editor(QStringLiteral("ssje")));
    auto* balance = qobject_cast<QLineEdit*>(fields_.editor(QStringLiteral("yskye")));
    // Nothing happens outside edit mode, when an editor is missing or of another type, or while
    // the received box holds no number; otherwise the balance is balanceAfter of receivable and
    // received.
    if (form_->editing() && receivable && received && balance && received->holdsNumber())
        balance->setText(
            collection::balanceAfter(receivable->money(), received->money()).toString());
}

void TfrmSf1::edit() {
    if (!passes(static_cast<int>(Action::Edit)))
        return;
    // currentBill is dereferenced here, so check must refuse Edit when no row is selected.
    editingId_ = currentBill()->integer(QStringLiteral("id"));
    form_->enterEdit();
    feeBox_->amounts().value(QStringLiteral("fwzj"))->setFocus();
}

void TfrmSf1::save() {
    const Outcome o = charge_correction::saveBill(*dm_.db(), dm_.session(), dm_.clock(),
                                                  dm_.settings(), editingId_, fields_.values());
    if (!o) {
        prompt_.warning(o.message);
        return;
    }
    form_->leaveEdit();
    // Reruns on editingId_ before clearing it, so the edited bill stays selected.
    query_->rerunAt(editingId_);
    editingId_ = 0;
}

void TfrmSf1::cancel() {
    form_->leaveEdit();
    editingId_ = 0;
    showCurrentRow();
}

void TfrmSf1::remove() {
    // The question is asked only after the check passes, because || stops at the first true
    // operand.
    if (!passes(static_cast<int>(Action::Delete)) ||
        !prompt_.ask(charge_correction::kDeleteQuestion))
        return;
    prompt_.show(charge_correction::deleteBill(*dm_.db(), dm_.session(), dm_.clock(),
                                               currentBill()->integer(QStringLiteral("id"))));
    // Reruns whatever the outcome of the delete.
    query_->rerun();
}

void TfrmSf1::undo() {
    // Same order as remove: check, then confirmation, then the undo, then a rerun.
    if (!passes(static_cast<int>(Action::Undo)) || !prompt_.ask(charge_correction::kUndoQuestion))
        return;
    prompt_.show(charge_correction::undoCollection(*dm_.db(), dm_.session(), dm_.clock(),
                                                   currentBill()->integer(QStringLiteral("id"))));
    query_->rerun();
}

void TfrmSf1::changeReadings() {
    if (!passes(static_cast<int>(Action::Readings)))
        return;
    const std::optional<Row> bill = currentBill();
    TfrmEdit_sdkd dialog(dm_, prompt_, *bill, this);
    // The grid reruns on the bill only when the readings dialog was accepted.
    if (execCentred(dialog, this); dialog.result() == QDialog::Accepted)
        query_->rerunAt(bill->integer(QStringLiteral("id")));
}

void TfrmSf1::reprint(bool second) {
    const std::optional<Row> bill = currentBill();
    if (!bill || bill->text(QStringLiteral("fw_code")).trimmed().isEmpty()) {
        prompt_.warning(kNothingToPrint);
        return;
    }
    previewPrint(dm_, prompt_, files_, this,
                 collection_prints::reprintRequest(dm_, bill->integer(QStringLiteral("id")),
                                                   second ? collection_prints::Sheet::Bill1
                                                          : collection_prints::Sheet::Bill));
}

void TfrmSf1::markAudit(bool on) {
    const std::optional<Row> bill = currentBill();
    // With no row selected the id is 0 and the audit call still runs; its outcome is shown and the
    // grid reruns on that id.
    const qint64 id = bill ? bill->integer(QStringLiteral("id")) : 0;
    prompt_.show(
        on ? audit::mark(*dm_.db(), dm_.session(), dm_.clock(), QStringLiteral("cb"), id)
           : audit::cancel(*dm_.db(), dm_.session(), dm_.clock(), QStringLiteral("cb"), id));
    query_->rerunAt(id);
}

// An empty documentNumber gives the ordinary month list.
void TfrmSf1::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                   const QString& documentNumber) {
    TfrmSf1 window(dm, prompt, files, parent, documentNumber);
    execCentred(window, parent);
}
