/*
 * A dialog that lists client records from rental_history::listQuery, with a side panel and two
 * date editors showing the selected row. A RecordForm switches between browsing and editing.
 * runQuery remembers the last SQL and its values so that save and remove can rerun the same
 * listing. showCurrentRow refreshes the panel from the selection except while editing, so a change
 * of selection cannot overwrite input in progress. Only the check-in date, check-out date and
 * present mark are saved, through rental_history::save.
 */
#include "rental_history_window.h"

#include "action_row.h"
#include "data_grid.h"
#include "date_edit.h"
#include "grid_export.h"
#include "guards.h"
#include "list_frame.h"
#include "modal.h"
#include "photo_label.h"
#include "prompt.h"
#include "query_model.h"
#include "record_form.h"
#include "rental_history.h"
#include "search_strip.h"
#include "tdm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {
const QString kNote =
    QStringLiteral("说明：这里可以查询现在和过去的租户资料、以及租户什么时候来的，什么时候走的，"
                   "方便老板及公安查询历史租户情况。");
} // namespace

TfrmGa::TfrmGa(TDM& dm, Prompt& prompt, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt) {
    ListFrame frame(*this, QStringLiteral("TfrmGa"), QStringLiteral("出租历史查询模块"));
    // form_ is taken before the builders run, because buildSearch and buildBottom register their
    // widgets with it.
    form_ = frame.form();
    frame.addRow(buildSearch());
    grid_ = frame.addGrid();
    frame.addBeside(buildSide());
    auto* note = new QLabel(kNote, this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #800000;"));
    frame.addRow(note);
    frame.addRow(buildBottom());
    setupGrid();
    form_->addBrowse(grid_);
    // Filled at once, so the window opens with the unfiltered listing and its first row shown.
    showAll();
}

QWidget* TfrmGa::buildSearch() {
    auto* box = new SearchStrip(this);
    searchName_ = box->addEdit(QStringLiteral("客户名称："), QStringLiteral("searchName"));
    searchId_ = box->addEdit(QStringLiteral("身份证号："), QStringLiteral("searchId"));
    searchPhone_ = box->addEdit(QStringLiteral("联系电话："), QStringLiteral("searchPhone"));
    connect(box->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this, &TfrmGa::search);
    connect(box->addButton(QStringLiteral("全部数据"), QStringLiteral("btnAll")),
            &QPushButton::clicked, this, &TfrmGa::showAll);
    box->finish();
    form_->addBrowse(box);
    return box;
}

QWidget* TfrmGa::buildSide() {
    auto* box = new QGroupBox(QStringLiteral("特殊信息"), this);
    auto* form = new QFormLayout(box);
    photo_ = new PhotoLabel(this);
    photo_->setObjectName(QStringLiteral("photo"));
    form->addRow(QStringLiteral("照片"), photo_);
    photoPath_ = new QLineEdit(this);
    photoPath_->setObjectName(QStringLiteral("photoPath"));
    photoPath_->setReadOnly(true);
    form->addRow(QStringLiteral("图片路径："), photoPath_);
    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("description"));
    description_->setReadOnly(true);
    // Five text lines plus 12 px; with a line spacing of 16 px, for example, that gives 92 px.
    description_->setFixedHeight(fontMetrics().lineSpacing() * 5 + 12);
    form->addRow(QStringLiteral("详细说明："), description_);
    present_ = new QCheckBox(QStringLiteral("还在"), this);
    present_->setObjectName(QStringLiteral("present"));
    // Ticking or clearing the mark starts an edit of its own.
    connect(present_, &QCheckBox::clicked, this, [this] {
        // Acts only when no edit is open and a row is selected; the clicked state stays in the box
        // and is what save reads.
        if (!form_->editing() && currentId() != 0)
            edit();
    });
    form->addRow(QString(), present_);
    box->setFixedWidth(280);
    return box;
}

QWidget* TfrmGa::buildBottom() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto date = [this, row](const QString& label, const QString& name) {
        auto* e = new DateEdit(dm_.clock(), this);
        e->setObjectName(name);
        row->addWidget(new QLabel(label, this));
        row->addWidget(e);
        // Each date editor is registered as a form input, unlike the read-only fields of the side
        // panel.
        form_->addInput(e);
        return e;
    };
    checkIn_ = date(QStringLiteral("入住日期："), QStringLiteral("checkIn"));
    checkOut_ = date(QStringLiteral("退房日期："), QStringLiteral("checkOut"));
    row->addStretch(1);
    ButtonTable buttons;
    addFormButtons(*row, this, *form_, buttons,
                   {
                       {"btnExport", "导出", [this] { exportGrid(); }},
                       {"btnEdit", "编辑", [this] { edit(); }},
                       {"btnDelete", "删除", [this] { remove(); }},
                       {"btnSave", "保存", [this] { save(); }, false},
                       {"btnCancel", "取消", [this] { cancel(); }, false},
                   });
    // The form is handed the cancel button that addFormButtons created, which it looks up by
    // object name.
    form_->setCancelButton(buttons.value(QStringLiteral("btnCancel")));
    return bar;
}

void TfrmGa::setupGrid() {
    using C = ColumnFormat;
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    // The grid shows the query's columns by field name; istrue is drawn as a check box, and the
    // footer counts rows under name.
    grid_->setColumns({{"name", "客户名称", C::Text, 80},
                       {"js_man", "房号", C::Text, 80},
                       {"expand2", "身份证号", C::Text, 150},
                       {"expand1", "性别", C::Text, 40},
                       {"expand5", "籍贯", C::Text, 110},
                       {"expand4", "联系电话", C::Text, 100},
                       {"expand9", "出生日期", C::Date, 85},
                       {"zjyxq", "入住日期", C::Date, 85},
                       {"js_date", "退房日期", C::Date, 85},
                       {"istrue", "还在", C::Check, 40},
                       {"qymc", "工作单位", C::Text, 100}});
    grid_->setFooterCount(QStringLiteral("name"));
    grid_->setMinimumSize(760, 360);
    grid_->view()->horizontalHeader()->setStretchLastSection(true);
    connect(grid_, &DataGrid::currentRowChanged, this, [this] { showCurrentRow(); });
    connectGridExport(dm_, prompt_, *grid_, windowTitle());
}

void TfrmGa::showAll() {
    const rental_history::Query q = rental_history::listQuery();
    runQuery(q.sql, q.values);
}

void TfrmGa::search() {
    // The arguments go in the order name, phone, identity number, which is not the order of the
    // search boxes on screen.
    const rental_history::Query q =
        rental_history::listQuery(searchName_->text(), searchPhone_->text(), searchId_->text());
    runQuery(q.sql, q.values);
}

void TfrmGa::runQuery(const QString& sql, const QVariantList& values) {
    // Kept so that save and remove can repeat whatever listing, filtered or not, is on screen.
    lastSql_ = sql;
    lastValues_ = values;
    // A query that fails leaves the list empty; the failure is in the log.
    loadQuery(*dm_.db(), *model_, sql, values);
    // The first row is selected when there is one; an empty result leaves nothing selected, and
    // showCurrentRow then clears the panel.
    if (model_->rowCount() > 0)
        grid_->selectSourceRow(0);
    showCurrentRow();
}

qint64 TfrmGa::currentId() const {
    return currentRowId(*grid_, *model_);
}

void TfrmGa::showCurrentRow() {
    // While editing, the panel keeps the user's input instead of the stored row.
    if (form_->editing())
        return;
    const int row = grid_->currentSourceRow();
    // Row -1 means no selection; the fields then read from an empty Row, and the present mark is
    // unchecked and disabled.
    const Row r = row < 0 ? Row() : model_->row(row);
    photo_->showFile(r.text(QStringLiteral("tp")));
    photoPath_->setText(r.text(QStringLiteral("tp")));
    description_->setPlainText(r.text(QStringLiteral("expand20")));
    present_->setChecked(row >= 0 && r.boolean(QStringLiteral("istrue")));
    present_->setEnabled(row >= 0);
    checkIn_->setValue(r.date(QStringLiteral("zjyxq")));
    checkOut_->setValue(r.date(QStringLiteral("js_date")));
}

void TfrmGa::edit() {
    // With no row selected, edit mode is never entered.
    if (currentId() == 0)
        return;
    form_->enterEdit();
}

void TfrmGa::save() {
    const qint64 id = currentId();
    const Outcome o =
        rental_history::save(*dm_.db(), dm_.session(), dm_.clock(),
                             {id, checkIn_->value(), checkOut_->value(), present_->isChecked()});
    // On failure the form stays in edit mode, so the user can correct the input and save again.
    if (!o) {
        prompt_.show(o);
        return;
    }
    form_->leaveEdit();
    runQuery(lastSql_, lastValues_);
    // The row is found again by id, since the rerun can change its position; if the row has left
    // the listing, the selection made by runQuery stays.
    select(id);
}

void TfrmGa::select(qint64 id) {
    if (const int row = rowWithId(*model_, id); row >= 0)
        grid_->selectSourceRow(row);
    showCurrentRow();
}

void TfrmGa::exportGrid() {
    grid_->requestExport();
}

void TfrmGa::cancel() {
    form_->leaveEdit();
    // Leaving edit mode and reloading the panel from the row discards the unsaved input.
    showCurrentRow();
}

void TfrmGa::remove() {
    const qint64 id = currentId();
    if (id == 0)
        return;
    if (Outcome o = guards::mayOperateData(dm_.session()); !o) {
        prompt_.show(o);
        return;
    }
    if (!prompt_.ask(rental_history::kDeleteQuestion))
        return;
    // The result is shown whether or not the delete succeeded, and the listing is rerun either
    // way.
    prompt_.show(rental_history::remove(*dm_.db(), dm_.session(), dm_.clock(), id));
    runQuery(lastSql_, lastValues_);
}

void TfrmGa::open(TDM& dm, Prompt& prompt, QWidget* parent) {
    TfrmGa window(dm, prompt, parent);
    execCentred(window, parent);
}
