/*
 * Dialog for correcting, deleting and auditing check-in records: a search strip and a grid list
 * tenancies, and a form beside the grid shows the current row and, in edit mode, takes the
 * changes. GridQuery runs each search and calls showCurrentRow when the rows change. FieldSet ties
 * each column name to its box, both for loading a row and for collecting values to save. Editing
 * begins in edit(), which keeps a snapshot of the stored row in stored_; leaving an amount box
 * recomputes the totals against that snapshot; save() or cancel() ends edit mode.
 */
#include "checkin_correction_window.h"

#include "action_row.h"
#include "audit.h"
#include "checkin_correction.h"
#include "data_grid.h"
#include "database.h"
#include "date_edit.h"
#include "db_failure.h"
#include "deposit_names.h"
#include "grid_export.h"
#include "grid_reload.h"
#include "help_topics.h"
#include "help_window.h"
#include "list_frame.h"
#include "modal.h"
#include "number_edit.h"
#include "payment_methods.h"
#include "prompt.h"
#include "query_model.h"
#include "read_only_box.h"
#include "record_form.h"
#include "search_strip.h"
#include "tdm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace cc = checkin_correction;

namespace {

// fields.ini names of the eight fee items, in the order of their columns.
const QStringList kFeeColumns{"rzds",   "rzqt",   "field1", "field2",
                              "field3", "field4", "field5", "field6"};
// Columns of the four meter readings, indexed in step with FieldNames::meterName.
const QStringList kReadingColumns{"rs", "ls", "df", "mq"};
// Wide enough for an amount in the millions with its decimals.
constexpr int kAmountWidth = 100;

// Every group box uses a form with right-aligned captions; the layout is installed on box at
// construction.
QFormLayout* formLayout(QWidget* box) {
    auto* form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

} // namespace

// Steps run in the order they depend on. setupGrid needs grid_ from addGrid; setupMenu needs the
// edit button in buttons_ from buildButtons; search needs query_, which setupGrid creates. An
// empty documentNumber_ selects the list caption.
TfrmRz1::TfrmRz1(TDM& dm, Prompt& prompt, QWidget* parent, const QString& documentNumber)
    : QDialog(parent), dm_(dm), prompt_(prompt), documentNumber_(documentNumber) {
    ListFrame frame(*this, QStringLiteral("TfrmRz1"),
                    documentNumber_.isEmpty() ? cc::kCaption : cc::kDocumentCaption);
    form_ = frame.form();
    frame.addRow(buildSearch());
    grid_ = frame.addGrid();
    frame.addBeside(buildInputBox());
    frame.addRow(buildEscalation());
    frame.addRow(buildButtons());
    setupGrid();
    setupMenu();
    frame.finish(buttons_);
    search();
}

// The three edits filter every query except showAll; documentNumber_ overrides them in search.
QWidget* TfrmRz1::buildSearch() {
    auto* box = new SearchStrip(this);
    searchRoom_ = box->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    searchCode_ = box->addEdit(QStringLiteral("内部编码："), QStringLiteral("searchCode"));
    searchName_ = box->addEdit(QStringLiteral("客户名称："), QStringLiteral("searchName"));
    connect(box->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this, &TfrmRz1::search);
    connect(box->addButton(QStringLiteral("查询历史"), QStringLiteral("btnHistory")),
            &QPushButton::clicked, this, &TfrmRz1::searchHistory);
    connect(box->addButton(QStringLiteral("全部数据"), QStringLiteral("btnAll")),
            &QPushButton::clicked, this, &TfrmRz1::showAll);
    box->finish();
    form_->addBrowse(box);
    return box;
}

// Three group boxes side by side, aligned to the top so a shorter box does not stretch to the
// tallest one.
QWidget* TfrmRz1::buildInputBox() {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("inputBox"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(buildTenancyBox(), 0, Qt::AlignTop);
    row->addWidget(buildFeeBox(), 0, Qt::AlignTop);
    row->addWidget(buildPaymentBox(), 0, Qt::AlignTop);
    return box;
}

// The shown lambda makes read-only boxes registered with addDisplay, and add registers editable
// boxes with add. Each box is named "field_" plus its column.
QWidget* TfrmRz1::buildTenancyBox() {
    auto* box = new QGroupBox(QStringLiteral("入住信息"), this);
    QFormLayout* form = formLayout(box);
    // The label is UTF-8 text, so it goes through fromUtf8 rather than the Latin-1 path used for
    // the column.
    auto shown = [this, form](const char* column, const char* label) {
        auto* line = new QLineEdit(this);
        line->setObjectName(QStringLiteral("field_") + QLatin1String(column));
        makeReadOnlyBox(line);
        fields_.addDisplay(QLatin1String(column), line);
        form->addRow(QString::fromUtf8(label), line);
    };
    auto add = [this, form](const QString& column, const QString& label, QWidget* editor) {
        editor->setObjectName(QStringLiteral("field_") + column);
        fields_.add(column, editor);
        form->addRow(label, editor);
    };
    shown("fw_code", "房号：");
    shown("zkhname", "客户名称：");
    add("jfdate", QStringLiteral("结算时间："), new NumberEdit(prompt_, this));
    add("startdate", QStringLiteral("合同开始日期："), new DateEdit(dm_.clock(), this));
    add("enddate", QStringLiteral("合同结束日期："), new DateEdit(dm_.clock(), this));
    add("zjyxq_zx", QStringLiteral("入住收租截止日期："), new DateEdit(dm_.clock(), this));
    const FieldNames& names = dm_.settings().fields;
    // The four readings go in kReadingColumns order, and their captions come from the meter names
    // in the settings.
    for (int i = 0; i < 4; ++i)
        add(kReadingColumns[i], names.meterName(i) + QStringLiteral("刻度："),
            new NumberEdit(prompt_, this));
    auto* method = new QComboBox(this);
    // The combo is filled from the database once, when the dialog is built.
    fillPaymentMethods(*method, *dm_.db());
    add("sflx_type", QStringLiteral("收费方式："), method);
    add("kdrq", QStringLiteral("收费日期："), new DateEdit(dm_.clock(), this));
    add("istrue", QString(), new QCheckBox(QStringLiteral("有效"), this));
    auto* memo = new QPlainTextEdit(this);
    memo->setTabChangesFocus(true);
    // Fixed at three text lines plus 12 pixels of frame so the memo does not grow the form.
    memo->setFixedHeight(fontMetrics().lineSpacing() * 3 + 12);
    add("memo", QStringLiteral("详细说明："), memo);
    form_->addInput(box);
    return box;
}

// Makes an editable money box for column and appends it to amounts_, the list that save validates
// and amountLeft checks. Only "hj", the amount received, is wired to receivedLeft; every other
// amount triggers the full recomputation in amountLeft.
MoneyEdit* TfrmRz1::amount(const QString& column) {
    auto* edit = new MoneyEdit(prompt_, this);
    edit->setObjectName(QStringLiteral("field_") + column);
    edit->setMinimumWidth(kAmountWidth);
    fields_.add(column, edit);
    amounts_.append(edit);
    if (column == QLatin1String("hj"))
        connect(edit, &QLineEdit::editingFinished, this, &TfrmRz1::receivedLeft);
    else
        connect(edit, &QLineEdit::editingFinished, this, &TfrmRz1::amountLeft);
    return edit;
}

QWidget* TfrmRz1::buildFeeBox() {
    auto* box = new QGroupBox(QStringLiteral("入住费用"), this);
    box->setObjectName(QStringLiteral("feeBox"));
    QFormLayout* form = formLayout(box);
    const FieldNames& names = dm_.settings().fields;
    for (int i = 0; i < kFeeColumns.size(); ++i)
        form->addRow(names.feeName(i) + QStringLiteral("："), amount(kFeeColumns[i]));
    // Fee items go with the utilities: nothing of them was charged at check-in.
    box->setVisible(!dm_.settings().login.fyxSf);
    form_->addInput(box);
    return box;
}

// Deposits yj1 to yj4 and the rent yjfy can be edited. The amount due (ysje) and the balance
// (yskye) are display-only money boxes outside amounts_, so they are neither validated on save nor
// wired to a rule. The received amount hj sits between them.
QWidget* TfrmRz1::buildPaymentBox() {
    auto* box = new QGroupBox(QStringLiteral("入住缴费"), this);
    QFormLayout* form = formLayout(box);
    const FieldNames& names = dm_.settings().fields;
    for (int i = 0; i < 4; ++i)
        form->addRow(depositName(names, i) + QStringLiteral("："),
                     amount(QStringLiteral("yj%1").arg(i + 1)));
    form->addRow(QStringLiteral("入住租金："), amount(QStringLiteral("yjfy")));
    auto shown = [this, form](const char* column, const char* label) {
        auto* edit = new MoneyEdit(prompt_, this);
        edit->setObjectName(QStringLiteral("field_") + QLatin1String(column));
        edit->setMinimumWidth(kAmountWidth);
        makeReadOnlyBox(edit);
        fields_.addDisplay(QLatin1String(column), edit);
        form->addRow(QString::fromUtf8(label), edit);
    };
    shown("ysje", "应收金额：");
    form->addRow(QStringLiteral("实收金额："), amount(QStringLiteral("hj")));
    shown("yskye", "本次结余：");
    form_->addInput(box);
    return box;
}

// A single row of read-only boxes for the rent escalation columns, shown only when the login has
// isDz set.
QWidget* TfrmRz1::buildEscalation() {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("escalation"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto shown = [this, row](const QString& label, const QStringList& columns) {
        row->addWidget(new QLabel(label, this));
        for (const QString& column : columns) {
            auto* line = new QLineEdit(this);
            line->setObjectName(QStringLiteral("field_") + column);
            line->setMaximumWidth(90);
            makeReadOnlyBox(line);
            fields_.addDisplay(column, line);
            row->addWidget(line);
        }
    };
    shown(QStringLiteral("递增前月/天："), {"dz_month1", "dz_day1"});
    shown(QStringLiteral("递增后月/天："), {"dz_month2", "dz_day2"});
    shown(QStringLiteral("递增时间点："), {"dz_sjd"});
    shown(QStringLiteral("租金段："), {"dz_oldzj", "dz_newzj"});
    row->addStretch(1);
    box->setVisible(dm_.settings().login.isDz);
    return box;
}

// Export goes through the grid's export request, which setupGrid connects to the export handler.
QWidget* TfrmRz1::buildButtons() {
    return buildActionRow(this, *form_, buttons_,
                          {
                              {"btnExport", "导出", [this] { grid_->requestExport(); }},
                              {"btnEdit", "编辑", [this] { edit(); }},
                              {"btnDelete", "删除", [this] { remove(); }},
                              {"btnSave", "保存", [this] { save(); }, false},
                              {"btnCancel", "取消", [this] { cancel(); }, false},
                          },
                          [this] { showHelp(this, help::kCorrections); });
}

// The GridQuery callback and the currentRowChanged connection both call showCurrentRow, so the
// form follows both a rerun query and a move in the grid.
void TfrmRz1::setupGrid() {
    using C = ColumnFormat;
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    query_ = std::make_unique<GridQuery>(*grid_, *model_, *dm_.db(), prompt_,
                                         [this] { showCurrentRow(); });
    const FieldNames& names = dm_.settings().fields;
    // The 18 fixed columns are followed by 4 meter readings, 8 fee items, 4 deposits, the memo and
    // the two audit columns: 37 in all.
    QList<GridColumn> columns{{"glc", "楼栋号", C::Text, 60},
                              {"fw_code", "房号", C::Text, 70},
                              {"dj_h", "单号", C::Text, 90},
                              {"fwcode", "内部编码", C::Text, 70},
                              {"zkhname", "客户名称", C::Text, 80},
                              {"lxdh", "联系电话", C::Text, 100},
                              {"fwzj", "每月租金", C::Money, 70},
                              {"yskye", "本次结余", C::Money, 70},
                              {"jzlx_old", "收费类型", C::Text, 70},
                              {"jfdate", "结算时间", C::Number, 60},
                              {"startdate", "合同开始日期", C::Date, 85},
                              {"enddate", "合同结束日期", C::Date, 85},
                              {"kdrq", "收费日期", C::Date, 85},
                              {"ysje", "应收金额", C::Money, 70},
                              {"hj", "实收金额", C::Money, 70},
                              {"yjfy", "入住租金", C::Money, 70},
                              {"bszj", "入住租金", C::Money, 70},
                              {"paymethod", "收费方式", C::Text, 70}};
    for (int i = 0; i < 4; ++i)
        columns.append(
            {kReadingColumns[i], names.meterName(i) + QStringLiteral("刻度"), C::Number, 60});
    for (int i = 0; i < kFeeColumns.size(); ++i)
        columns.append({kFeeColumns[i], names.feeName(i), C::Money, 60});
    for (int i = 0; i < 4; ++i)
        columns.append({QStringLiteral("yj%1").arg(i + 1), depositName(names, i), C::Money, 70});
    columns.append({"memo", "详细说明", C::Text, 120});
    columns.append({"js_man", "审核人", C::Text, 60});
    columns.append({"js_date", "审核时间", C::DateTime, 130});
    grid_->setColumns(columns);
    // The footer counts rooms and sums the amount due and the amount received over the loaded
    // rows.
    grid_->setFooterCount(QStringLiteral("fw_code"));
    grid_->setFooterSum(QStringLiteral("ysje"));
    grid_->setFooterSum(QStringLiteral("hj"));
    grid_->setAuditedColumn(QStringLiteral("js_man"));
    grid_->setMinimumSize(460, 360);
    connect(grid_, &DataGrid::currentRowChanged, this, [this] { showCurrentRow(); });
    connectGridExport(dm_, prompt_, *grid_, cc::kCaption);
}

// The same menu serves the grid and the form; the form is also given the edit button.
void TfrmRz1::setupMenu() {
    menu_ = buildPopupMenu(
        this, {
                  {"actEdit", "入住编辑", [this] { edit(); }},
                  {"actDelete", "删除入住", [this] { remove(); }},
                  {"actExport", "入住数据导出", [this] { grid_->requestExport(); }},
                  {"actAudit", "数据审核,只许本人操作", [this] { auditRow(true); }},
                  {"actCancelAudit", "取消审核,大家可修改数据", [this] { auditRow(false); }},
              });
    grid_->setPopupMenu(menu_);
    form_->setPopupMenu(menu_, buttons_.value(QStringLiteral("btnEdit")));
}

// A dialog opened on one document ignores the search strip and always shows only that document.
void TfrmRz1::search() {
    if (!documentNumber_.isEmpty()) {
        const cc::Query q = cc::documentQuery(documentNumber_);
        query_->run(q.sql, q.values);
        return;
    }
    // Filters are trimmed, so a filter made only of blanks behaves like an empty one.
    const cc::Query q =
        cc::searchQuery(cc::Tenancies::Current, searchRoom_->text().trimmed(),
                        searchCode_->text().trimmed(), searchName_->text().trimmed());
    query_->run(q.sql, q.values);
}

// Same filters as search, but over past tenancies instead of current ones.
void TfrmRz1::searchHistory() {
    const cc::Query q =
        cc::searchQuery(cc::Tenancies::Past, searchRoom_->text().trimmed(),
                        searchCode_->text().trimmed(), searchName_->text().trimmed());
    query_->run(q.sql, q.values);
}

void TfrmRz1::showAll() {
    const cc::Query q = cc::allQuery();
    query_->run(q.sql, q.values);
}

TfrmRz1::~TfrmRz1() = default;

qint64 TfrmRz1::currentId() const {
    return currentRowId(*grid_, *model_);
}

// While editing, the form keeps the typed values even when the grid's current row changes. With no
// current row the boxes are cleared.
void TfrmRz1::showCurrentRow() {
    if (form_->editing())
        return;
    if (const std::optional<Row> row = query_->currentRow())
        fields_.load(*row);
    else
        fields_.clear();
}

// Works only in edit mode with a snapshot taken. If any amount box is not a valid number, only the
// balance is worked out, through receivedLeft. Otherwise amountsAfterEdit compares values with
// stored_ under the ismoney setting, and each total it did not put into values falls back to the
// stored figure.
void TfrmRz1::amountLeft() {
    if (!form_->editing() || !stored_)
        return;
    QVariantMap values = fields_.values();
    for (const MoneyEdit* edit : amounts_)
        if (!edit->holdsNumber()) {
            receivedLeft();
            return;
        }
    cc::amountsAfterEdit(*stored_, values, dm_.settings().cs.ismoney);
    for (const QString& column : {QStringLiteral("ysje"), QStringLiteral("yskye")})
        qobject_cast<MoneyEdit*>(fields_.editor(column))
            ->setMoney(values.contains(column) ? values.value(column).value<Money>()
                                               : stored_->money(column));
}

// The balance is due minus received. For example, ysje 1200.00 and hj 1000.00 give yskye 200.00.
// The balance is left as it is while the received box does not hold a number.
void TfrmRz1::receivedLeft() {
    if (!form_->editing())
        return;
    auto* received = qobject_cast<MoneyEdit*>(fields_.editor(QStringLiteral("hj")));
    auto* due = qobject_cast<MoneyEdit*>(fields_.editor(QStringLiteral("ysje")));
    if (received->holdsNumber())
        qobject_cast<MoneyEdit*>(fields_.editor(QStringLiteral("yskye")))
            ->setMoney(due->money() - received->money());
}

// mayEdit must pass before anything changes. The id and the row snapshot are kept so that save
// writes the same record and amountLeft compares against what was stored.
void TfrmRz1::edit() {
    const qint64 id = currentId();
    if (Outcome o = cc::mayEdit(*dm_.db(), dm_.session(), id); !o) {
        prompt_.show(o);
        return;
    }
    editingId_ = id;
    stored_ = query_->currentRow();
    form_->enterEdit();
    fields_.editor(QStringLiteral("startdate"))->setFocus(Qt::OtherFocusReason);
}

void TfrmRz1::save() {
    // Moving focus away from the box being typed in makes it emit editingFinished, so its rule
    // updates the totals before the values are read.
    fields_.editor(QStringLiteral("memo"))->setFocus(Qt::OtherFocusReason);
    for (const MoneyEdit* edit : amounts_)
        if (Outcome o = edit->validity(); !o) {
            prompt_.show(o);
            return;
        }
    // Nothing leaves edit mode on failure, so the user can correct the input and save again.
    const Outcome saved = cc::save(*dm_.db(), dm_.session(), dm_.clock(), dm_.settings().cs,
                                   editingId_, fields_.values());
    if (!saved) {
        prompt_.show(saved);
        return;
    }
    form_->leaveEdit();
    // The grid is reloaded with the cursor placed on the saved record.
    query_->rerunAt(editingId_);
}

void TfrmRz1::cancel() {
    form_->leaveEdit();
    showCurrentRow();
}

// The permission check comes before the confirmation question. The grid is reloaded even when the
// removal fails.
void TfrmRz1::remove() {
    const qint64 id = currentId();
    if (Outcome o = cc::mayDelete(*dm_.db(), dm_.session(), id); !o) {
        prompt_.show(o);
        return;
    }
    if (!prompt_.ask(cc::kDeleteQuestion))
        return;
    if (Outcome o = cc::remove(*dm_.db(), dm_.session(), dm_.clock(), id); !o)
        prompt_.show(o);
    query_->rerun();
}

// mark true sets the audit mark, and false clears it. A database exception becomes a failed
// Outcome. The outcome is shown in both cases, and the grid is reloaded at the row only on
// success.
void TfrmRz1::auditRow(bool mark) {
    const qint64 id = currentId();
    Outcome o;
    try {
        o = mark ? audit::mark(*dm_.db(), dm_.session(), dm_.clock(), cc::kTable, id)
                 : audit::cancel(*dm_.db(), dm_.session(), dm_.clock(), cc::kTable, id);
    } catch (const DbError& e) {
        o = dbReadFailure(e);
    }
    prompt_.show(o);
    if (o)
        query_->rerunAt(id);
}

// Runs the dialog modally on the stack; it is destroyed when execCentred returns.
void TfrmRz1::open(TDM& dm, Prompt& prompt, QWidget* parent) {
    TfrmRz1 window(dm, prompt, parent);
    execCentred(window, parent);
}

void TfrmRz1::openDocument(TDM& dm, Prompt& prompt, QWidget* parent,
                           const QString& documentNumber) {
    TfrmRz1 window(dm, prompt, parent, documentNumber);
    execCentred(window, parent);
}
