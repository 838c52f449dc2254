/*
 * Lists check-out records in a grid and corrects them in the side input box: entering one by hand,
 * editing amounts, deleting, reprinting, editing meter readings and marking or clearing audits.
 * The grid's current row fills the boxes through showCurrentRow unless the form is editing. add
 * and edit put the record into editing_ and editingId_, with 0 meaning a new record. save lays the
 * boxes' values over editing_, hands them to checkout_correction::save and reloads the grid on the
 * saved id. While editing, every money box recomputes the refund shown in refund_ as it is left.
 */
#include "checkout_correction_window.h"

#include "action_row.h"
#include "audit.h"
#include "checkout.h"
#include "checkout_boxes.h"
#include "checkout_correction.h"
#include "checkout_prints.h"
#include "checkout_readings_dialog.h"
#include "clock.h"
#include "data_grid.h"
#include "date_edit.h"
#include "db_failure.h"
#include "deposit_names.h"
#include "function_codes.h"
#include "function_scope.h"
#include "grid_export.h"
#include "grid_reload.h"
#include "guards.h"
#include "help_topics.h"
#include "help_window.h"
#include "list_frame.h"
#include "modal.h"
#include "number_edit.h"
#include "print_actions.h"
#include "prompt.h"
#include "query_model.h"
#include "record_form.h"
#include "room_selection_window.h"
#include "row.h"
#include "search_strip.h"
#include "tdm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cc = checkout_correction;
using checkout_boxes::placeInPairs;

TfrmSfTf1::TfrmSfTf1(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                     QString docNumber)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files), docNumber_(std::move(docNumber)) {
    // Order matters here: buildButtons fills buttons_, and setupMenu then looks up btnAdd in it;
    // setupGrid creates query_, and search needs it; frame.finish runs once all buttons exist.
    ListFrame frame(*this, QStringLiteral("TfrmSfTf1"), cc::kTitle);
    form_ = frame.form();
    frame.addRow(buildSearch());
    grid_ = frame.addGrid();
    frame.addBeside(buildInputBox());
    frame.addRow(buildButtons());
    setupGrid();
    setupMenu();
    frame.finish(buttons_);
    // The first load already applies docNumber_, so a window opened for one document shows only
    // that check-out.
    search();
}

QWidget* TfrmSfTf1::buildSearch() {
    auto* box = new SearchStrip(this);
    searchRoom_ = box->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    connect(box->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this, &TfrmSfTf1::search);
    connect(box->addButton(QStringLiteral("全部数据"), QStringLiteral("btnAll")),
            &QPushButton::clicked, this, &TfrmSfTf1::showAll);
    box->finish();
    form_->addBrowse(box);
    return box;
}

MoneyEdit* TfrmSfTf1::amountBox(const QString& column) {
    auto* box = new MoneyEdit(prompt_, this);
    // Registering under the column name lets fields_ load, clear and read this box together with
    // the others; the object name is the column with a field_ prefix.
    box->setObjectName(QStringLiteral("field_") + column);
    fields_.add(column, box);
    connect(box, &QLineEdit::editingFinished, this, &TfrmSfTf1::recompute);
    return box;
}

QWidget* TfrmSfTf1::buildInputBox() {
    auto* box = new QGroupBox(QStringLiteral("退房信息框"), this);
    box->setObjectName(QStringLiteral("inputBox"));
    auto* layout = new QVBoxLayout(box);
    auto* top = new QGridLayout;
    // The room code can only be set through 选, which also records the room's id and building in
    // editing_.
    auto* room = checkout_boxes::display(this, QStringLiteral("field_fw_code"));
    fields_.add(QStringLiteral("fw_code"), room);
    auto* roomRow = new QHBoxLayout;
    roomRow->addWidget(room, 1);
    QPushButton* choose =
        makeFormButton(this, buttons_, QStringLiteral("btnChooseRoom"), QStringLiteral("选"));
    connect(choose, &QPushButton::clicked, this, &TfrmSfTf1::chooseRoom);
    roomRow->addWidget(choose);
    top->addWidget(new QLabel(QStringLiteral("房号："), this), 0, 0, Qt::AlignRight);
    top->addLayout(roomRow, 0, 1);
    auto* tenant = new QLineEdit(this);
    tenant->setObjectName(QStringLiteral("field_lxr"));
    fields_.add(QStringLiteral("lxr"), tenant);
    // Cell 0 (row 0, left pair) is taken by the hand-built room row, so the tenant goes to cell 1
    // (row 0, right pair) and the rent to cell 2 (row 1, left pair).
    placeInPairs(top, 1, QStringLiteral("客户名称："), tenant);
    placeInPairs(top, 2, QStringLiteral("每月房租："), amountBox(QStringLiteral("fwzj")));
    layout->addLayout(top);
    layout->addWidget(buildAmounts());
    layout->addWidget(buildDetails());
    box->setMinimumWidth(480);
    form_->addInput(box);
    return box;
}

QWidget* TfrmSfTf1::buildAmounts() {
    auto* box = new QGroupBox(QStringLiteral("费用框"), this);
    auto* grid = new QGridLayout(box);
    // Nine rows of amounts: at the usual spacing the window outgrows a laptop screen.
    grid->setVerticalSpacing(2);
    const FieldNames& names = dm_.settings().fields;
    // Cells run in one sequence, two to a row: four deposits, rent due, penalty, one charge per
    // check-out meter, then one box per extra fee.
    int cell = 0;
    for (int i = 0; i < 4; ++i)
        placeInPairs(grid, cell++, depositName(names, i) + QStringLiteral("："),
                     amountBox(tenancy::checkoutDepositColumns()[static_cast<std::size_t>(i)]));
    placeInPairs(grid, cell++, QStringLiteral("应收房租："), amountBox(QStringLiteral("thfz")));
    placeInPairs(grid, cell++, QStringLiteral("违约金："), amountBox(QStringLiteral("wyj")));
    for (std::size_t i = 0; i < tenancy::kCheckoutMeters.size(); ++i) {
        const int name = billing::meterColumns(tenancy::kCheckoutMeters[i]).nameIndex;
        placeInPairs(grid, cell++, names.meterName(name) + QStringLiteral("费用："),
                     amountBox(tenancy::checkoutMeterColumns()[i].charge));
    }
    for (std::size_t i = 0; i < tenancy::checkoutFeeColumns().size(); ++i)
        placeInPairs(grid, cell++, names.feeName(static_cast<int>(i)) + QStringLiteral("："),
                     amountBox(tenancy::checkoutFeeColumns()[i]));
    return box;
}

QWidget* TfrmSfTf1::buildDetails() {
    auto* box = new QGroupBox(QStringLiteral("退房信息"), this);
    auto* grid = new QGridLayout(box);
    placeInPairs(grid, 0, QStringLiteral("上次结余："), amountBox(QStringLiteral("yskye")));
    refund_ = checkout_boxes::display(this, QStringLiteral("field_tfje"));
    refund_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeInPairs(grid, 1, QStringLiteral("退还金额："), refund_);
    auto* method = checkout_boxes::paymentMethods(*dm_.db(), this, "field_sflx_type");
    fields_.add(QStringLiteral("sflx_type"), method);
    placeInPairs(grid, 2, QStringLiteral("收费方式："), method);
    auto* date = new DateEdit(dm_.clock(), this);
    date->setObjectName(QStringLiteral("field_tfdate"));
    fields_.add(QStringLiteral("tfdate"), date);
    placeInPairs(grid, 3, QStringLiteral("退房日期："), date);
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("field_memo"));
    memo->setTabChangesFocus(true);
    // The memo is three text lines tall, plus 12 pixels for its frame.
    memo->setFixedHeight(fontMetrics().lineSpacing() * 3 + 12);
    fields_.add(QStringLiteral("memo"), memo);
    // The memo is placed by hand because it spans three columns; row 2 lies below cells 0 to 3,
    // which use rows 0 and 1.
    grid->addWidget(new QLabel(QStringLiteral("详细说明："), this), 2, 0, Qt::AlignRight);
    grid->addWidget(memo, 2, 1, 1, 3);
    return box;
}

QWidget* TfrmSfTf1::buildButtons() {
    return buildActionRow(this, *form_, buttons_,
                          {
                              {"btnExport", "导出", [this] { grid_->requestExport(); }},
                              {"btnAdd", "新增", [this] { add(); }},
                              {"btnReadings", "修改水电刻度", [this] { editReadings(); }},
                              {"btnReprint", "补打退房单", [this] { reprint(); }},
                              {"btnEdit", "编辑", [this] { edit(); }},
                              {"btnDelete", "删除", [this] { remove(); }},
                              {"btnSave", "保存", [this] { save(); }, false},
                              {"btnCancel", "取消", [this] { cancel(); }, false},
                          },
                          [this] { showHelp(this, help::kCheckout); });
}

void TfrmSfTf1::setupGrid() {
    using C = ColumnFormat;
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    // Each grid reload ends in showCurrentRow, so the boxes follow whatever row the reloaded grid
    // lands on.
    query_ = std::make_unique<GridQuery>(*grid_, *model_, *dm_.db(), prompt_,
                                         [this] { showCurrentRow(); });
    const FieldNames& names = dm_.settings().fields;
    // The fixed columns come first, then one column per extra fee, then a previous and a final
    // reading column for each check-out meter, and finally the audit columns.
    QList<GridColumn> columns = {
        {"glc", "楼栋号", C::Text, 60},     {"fw_code", "房号", C::Text, 70},
        {"dj_h", "单号", C::Text, 90},      {"lxr", "客户名称", C::Text, 80},
        {"fwzj", "每月租金", C::Money, 70}, {"yskye", "上次结余", C::Money, 70},
        {"tfje", "退还金额", C::Money, 80}, {"tfdate", "退房日期", C::Date, 85},
        {"yj", "应退押金", C::Money, 70},   {"wyj", "违约金", C::Money, 60},
        {"thfz", "应收租金", C::Money, 70}, {"rsfy", "热水费用", C::Money, 70},
        {"lsfy", "冷水费用", C::Money, 70}, {"ydfy", "电费", C::Money, 60},
        {"mqfy", "煤气费用", C::Money, 70},
    };
    for (std::size_t i = 0; i < tenancy::checkoutFeeColumns().size(); ++i)
        columns.append(
            {tenancy::checkoutFeeColumns()[i], names.feeName(static_cast<int>(i)), C::Money, 70});
    for (std::size_t i = 0; i < tenancy::kCheckoutMeters.size(); ++i) {
        const tenancy::CheckoutMeterColumns& c = tenancy::checkoutMeterColumns()[i];
        const QString meter =
            names.meterName(billing::meterColumns(tenancy::kCheckoutMeters[i]).nameIndex);
        columns.append({c.previous, meter + QStringLiteral("前刻度"), C::Number, 70});
        columns.append({c.final, meter + QStringLiteral("现刻度"), C::Number, 70});
    }
    columns.append({"js_man", "审核人", C::Text, 60});
    columns.append({"js_date", "审核时间", C::DateTime, 130});
    grid_->setColumns(columns);
    // The footer counts rows by room code and sums the refund, the deposit, the penalty and the
    // rent due.
    grid_->setFooterCount(QStringLiteral("fw_code"));
    for (const char* sum : {"tfje", "yj", "wyj", "thfz"})
        grid_->setFooterSum(QLatin1String(sum));
    grid_->setAuditedColumn(QStringLiteral("js_man"));
    grid_->setMinimumSize(560, 420);
    connect(grid_, &DataGrid::currentRowChanged, this, [this] { showCurrentRow(); });
    // Activating a row starts editing it, just as the 编辑 button does.
    connect(grid_, &DataGrid::rowActivated, this, [this] { edit(); });
    connectGridExport(dm_, prompt_, *grid_, windowTitle());
}

void TfrmSfTf1::setupMenu() {
    menu_ = buildPopupMenu(
        this, {
                  {"actEdit", "退房编辑", [this] { edit(); }},
                  {"actExport", "数据导出", [this] { grid_->requestExport(); }},
                  {"actAudit", "数据审核,只许本人操作", [this] { markAudited(); }},
                  {"actCancelAudit", "取消审核,大家可修改数据", [this] { cancelAudit(); }},
              });
    grid_->setPopupMenu(menu_);
    form_->setPopupMenu(menu_, buttons_.value(QStringLiteral("btnAdd")));
}

void TfrmSfTf1::search() {
    // A document number overrides the room filter, so the window stays on that one check-out;
    // showAll ignores both the number and the filter.
    const cc::Query q = docNumber_.isEmpty() ? cc::listQuery(searchRoom_->text().trimmed())
                                             : cc::documentQuery(docNumber_);
    query_->run(q.sql, q.values);
}

void TfrmSfTf1::showAll() {
    const cc::Query q = cc::allQuery();
    query_->run(q.sql, q.values);
}

TfrmSfTf1::~TfrmSfTf1() = default;

qint64 TfrmSfTf1::currentId() const {
    return currentRowId(*grid_, *model_);
}

void TfrmSfTf1::showCurrentRow() {
    // This is skipped while editing, so a row change or a reload cannot overwrite boxes the user
    // is typing in.
    if (form_->editing())
        return;
    const std::optional<Row> r = query_->currentRow();
    if (!r) {
        fields_.clear();
        refund_->clear();
        return;
    }
    fields_.load(*r);
    // refund_ is not part of fields_, so it is filled here from the row's tfje.
    refund_->setText(r->money(QStringLiteral("tfje")).toString());
}

void TfrmSfTf1::recompute() {
    if (!form_->editing())
        return;
    // The calculation works on a copy: editing_ supplies the columns the boxes do not show, and
    // the box values override it.
    QVariantMap values = editing_;
    values.insert(fields_.values());
    const bool whole = dm_.settings().cs.ismoney;
    const Row stored = Row::fromMap(editing_);
    // A new record (id 0) is recomputed from its values alone. A stored one goes through
    // amountsAfterEdit, which also receives the record as loaded.
    const Outcome o = editingId_ == 0 ? cc::recompute(values, whole)
                                      : cc::amountsAfterEdit(stored, values, whole);
    // When the rules refuse, the refund display keeps its last figure and no message is shown.
    if (!o)
        return;
    const QString refund = QStringLiteral("tfje");
    refund_->setText(
        (values.contains(refund) ? values.value(refund).value<Money>() : stored.money(refund))
            .toString());
}

void TfrmSfTf1::add() {
    if (Outcome o = guards::mayOperateData(dm_.session()); !o) {
        prompt_.show(o);
        return;
    }
    // newRecord seeds the new check-out from the session and the clock. The boxes are cleared
    // before loading, so any box the seed lacks comes up empty, not with the previous row's value.
    editing_ = cc::newRecord(dm_.session(), dm_.clock());
    editingId_ = 0;
    fields_.clear();
    fields_.load(editing_);
    refund_->setText(Money().toString());
    form_->enterEdit();
    fields_.editor(QStringLiteral("lxr"))->setFocus(Qt::OtherFocusReason);
}

void TfrmSfTf1::chooseRoom() {
    const auto room = TfrmSel_fw::choose(dm_, prompt_, this);
    // Closing the room chooser without a choice leaves the record as it was.
    if (!room)
        return;
    // Room id and building go into editing_, not into boxes; save still sends them, because its
    // values start from editing_.
    editing_.insert(QStringLiteral("fw_id"), room->id);
    editing_.insert(QStringLiteral("glc"), room->office);
    qobject_cast<QLineEdit*>(fields_.editor(QStringLiteral("fw_code")))->setText(room->code);
}

void TfrmSfTf1::edit() {
    // This is ignored while already editing, so a double-click on the grid cannot restart an edit
    // and drop what was typed.
    if (form_->editing())
        return;
    const qint64 id = currentId();
    if (Outcome o = cc::checkEdit(*dm_.db(), dm_.session(), id); !o) {
        prompt_.show(o);
        return;
    }
    editing_.clear();
    const Row r = model_->row(grid_->currentSourceRow());
    // Every column of the grid row is copied, so the save gets columns the boxes do not show. The
    // boxes themselves already hold this row from showCurrentRow.
    for (int i = 0; i < r.columnCount(); ++i)
        editing_.insert(r.columnName(i), r.valueAt(i));
    editingId_ = id;
    form_->enterEdit();
    fields_.editor(QStringLiteral("lxr"))->setFocus(Qt::OtherFocusReason);
}

void TfrmSfTf1::save() {
    // Moving the focus away first makes the box being typed in finish its edit, so its text and
    // the recomputed refund count before values are read.
    fields_.editor(QStringLiteral("memo"))->setFocus(Qt::OtherFocusReason);
    // Blank amounts become 0 here. A box holding no number stops the save and leaves the form in
    // edit.
    if (!checkout_boxes::amountsAreNumbers(*this, prompt_))
        return;
    QVariantMap values = editing_;
    values.insert(fields_.values());
    const cc::Saved saved = cc::save(*dm_.db(), dm_.session(), dm_.clock(),
                                     dm_.settings().cs.ismoney, editingId_, values);
    if (!saved.outcome) {
        prompt_.show(saved.outcome);
        return;
    }
    // Edit is left before the reload, because showCurrentRow does nothing while editing and the
    // boxes would keep the typed values.
    form_->leaveEdit();
    query_->rerunAt(saved.id);
}

void TfrmSfTf1::cancel() {
    // Leaving edit and reloading from the current row throws away whatever was typed; editing_ is
    // reset by the next add or edit.
    form_->leaveEdit();
    showCurrentRow();
}

void TfrmSfTf1::remove() {
    const qint64 id = currentId();
    if (Outcome o = cc::checkDelete(*dm_.db(), dm_.session(), id); !o) {
        prompt_.show(o);
        return;
    }
    if (!prompt_.ask(cc::kDeleteQuestion))
        return;
    // The outcome is shown whether the delete worked or not, and the grid reloads in both cases.
    prompt_.show(cc::remove(*dm_.db(), dm_.session(), dm_.clock(), id));
    query_->rerun();
}

void TfrmSfTf1::reprint() {
    // The print is prepared from the stored record of the current row; a preparation error only
    // warns.
    const PreparedReport prepared = prepareCheckoutPrint(dm_, currentId());
    if (!prepared.report) {
        prompt_.warning(prepared.error);
        return;
    }
    showPreview(dm_, *prepared.report, prompt_, files_, this);
}

void TfrmSfTf1::editReadings() {
    const qint64 id = currentId();
    if (Outcome o = cc::checkEdit(*dm_.db(), dm_.session(), id, false); !o) {
        prompt_.show(o);
        return;
    }
    // The dialog starts from the current grid row as loaded.
    TfrmEdit_sdkd1 dialog(dm_, prompt_, model_->row(grid_->currentSourceRow()), this);
    execCentred(dialog, this);
    // The grid reloads on the same id whether the dialog was confirmed or closed.
    query_->rerunAt(id);
}

void TfrmSfTf1::markAudited() {
    changeAudit(audit::mark);
}

void TfrmSfTf1::cancelAudit() {
    changeAudit(audit::cancel);
}

void TfrmSfTf1::changeAudit(AuditChange change) {
    const qint64 id = currentId();
    try {
        // Both audit changes run on the tf table for the current id; a database error is shown as
        // a read failure.
        prompt_.show(change(*dm_.db(), dm_.session(), dm_.clock(), QStringLiteral("tf"), id));
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    // The reload runs even after a failure, so the audit columns show what is actually stored.
    query_->rerunAt(id);
}

void TfrmSfTf1::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent) {
    TfrmSfTf1 window(dm, prompt, files, parent);
    execCentred(window, parent);
}

void TfrmSfTf1::openDocument(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                             const QString& docNumber) {
    // The scope lives until the modal window returns, so the session runs under the correction
    // function code for exactly as long as the window is open.
    const FunctionScope lookup(dm.session(), functions::CheckoutCorrection);
    TfrmSfTf1 window(dm, prompt, files, parent, docNumber);
    execCentred(window, parent);
}
