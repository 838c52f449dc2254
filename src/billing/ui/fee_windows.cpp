/*
 * Implements the supplementary fee list window and the single-room entry dialog, both built around
 * FeeDocumentBox and the FieldSet it fills. TfrmBfy lists documents through GridQuery, either by
 * date range, room and client or by one document number, and shows the current row in the box. It
 * switches its RecordForm between browsing and editing, and add, edit, save and cancel keep
 * editingId_ in step with that mode. TfrmBfy1 opens straight into a new document for a given room,
 * then prints and closes on save. Both print through printDocument, which refuses id 0.
 */
#include "fee_windows.h"

#include "action_row.h"
#include "audit.h"
#include "clock.h"
#include "collection_prints.h"
#include "data_grid.h"
#include "date_edit.h"
#include "deposit_names.h"
#include "enter_navigator.h"
#include "fee_document_box.h"
#include "grid_export.h"
#include "grid_reload.h"
#include "help_topics.h"
#include "help_window.h"
#include "list_frame.h"
#include "modal.h"
#include "print_actions.h"
#include "prompt.h"
#include "query_model.h"
#include "record_form.h"
#include "room_selection_window.h"
#include "search_strip.h"
#include "supplementary_fees.h"
#include "tdm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void printDocument(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent, qint64 id) {
    // Id 0 means no selected or saved document, so a warning replaces the print request.
    if (id == 0) {
        prompt.warning(kNothingToPrint);
        return;
    }
    previewPrint(dm, prompt, files, parent, collection_prints::supplementaryFeeRequest(dm, id));
}

} // namespace

TfrmBfy::TfrmBfy(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                 QString documentNumber)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files),
      documentNumber_(std::move(documentNumber)) {
    // The frame places its parts in call order: search strip, grid, the box beside the grid, then
    // the buttons.
    ListFrame frame(*this, QStringLiteral("TfrmBfy"), supplementary_fees::kTitle);
    form_ = frame.form();
    frame.addRow(buildSearch());
    grid_ = frame.addGrid();
    box_ = new FeeDocumentBox(dm_, fields_, prompt_, this);
    connect(box_->pickButton(), &QPushButton::clicked, this, &TfrmBfy::pickRoom);
    form_->addInput(box_);
    frame.addBeside(box_);
    frame.addRow(buildButtons());
    setupGrid();
    setupMenu();
    frame.finish(buttons_);
    // Runs once the grid and query exist; with a document number it lists only that document.
    search();
}

QWidget* TfrmBfy::buildSearch() {
    auto* box = new SearchStrip(this);
    box->setTitle(QStringLiteral("查询条件"));
    from_ = new DateEdit(dm_.clock(), box);
    from_->setObjectName(QStringLiteral("from"));
    from_->setToday();
    to_ = new DateEdit(dm_.clock(), box);
    to_->setObjectName(QStringLiteral("to"));
    to_->setToday();
    box->addLabelled(QStringLiteral("开始日期："), from_);
    box->addLabelled(QStringLiteral("结束日期："), to_);
    searchRoom_ = box->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    searchClient_ = box->addEdit(QStringLiteral("客户名称："), QStringLiteral("searchClient"));
    connect(box->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this, [this] {
                // Pressing search drops the document number, so from then on the strip's dates,
                // room and client filter the list.
                documentNumber_.clear();
                search();
            });
    box->finish();
    form_->addBrowse(box);
    return box;
}

QWidget* TfrmBfy::buildButtons() {
    return buildActionRow(this, *form_, buttons_,
                          {
                              {"btnAdd", "新增", [this] { add(); }},
                              {"btnEdit", "编辑", [this] { edit(); }},
                              {"btnDelete", "删除", [this] { remove(); }},
                              {"btnSave", "保存", [this] { save(); }, false},
                              {"btnCancel", "取消", [this] { cancel(); }, false},
                              {"btnExport", "导出", [this] { exportRows(); }},
                              {"btnPrint", "普通收费单", [this] { print(); }},
                          },
                          [this] { showHelp(this, help::kSupplementary); });
}

void TfrmBfy::setupGrid() {
    using C = ColumnFormat;
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    // GridQuery is given showCurrentRow as its callback, so the box follows the selection after
    // each run.
    query_ = std::make_unique<GridQuery>(*grid_, *model_, *dm_.db(), prompt_,
                                         [this] { showCurrentRow(); });
    const FieldNames& names = dm_.settings().fields;
    QList<GridColumn> columns = {{"dj_h", "单号", C::Text, 90},
                                 {"expand9", "收费日期", C::Date, 85},
                                 {"code", "房号", C::Text, 80},
                                 {"khname", "客户名称", C::Text, 70}};
    // The same deposit columns and names as the entry box, so grid headers match its captions.
    const char* const deposits[4] = {"yj", "yj1", "yj2", "yj3"};
    for (int i = 0; i < 4; ++i)
        columns.append({QLatin1String(deposits[i]), depositName(names, i), C::Money, 70});
    columns += QList<GridColumn>{
        {"fwzj", "房租", C::Money, 70},         {"znj", "滞纳金", C::Money, 60},
        {"up_yskye", "上次结余", C::Money, 70}, {"hj", "实收金额", C::Money, 80},
        {"yskye", "本次结余", C::Money, 70},    {"paymethod", "收费方式", C::Text, 70},
        {"sfr", "收费人", C::Text, 60},         {"expand20", "详细说明", C::Text, 120},
        {"js_man", "审核人", C::Text, 60}};
    grid_->setColumns(columns);
    grid_->setFooterCount(QStringLiteral("code"));
    grid_->setFooterSum(QStringLiteral("hj"));
    grid_->setAuditedColumn(QStringLiteral("js_man"));
    grid_->setMinimumSize(480, 380);
    connect(grid_, &DataGrid::currentRowChanged, this, [this] { showCurrentRow(); });
    connectGridExport(dm_, prompt_, *grid_, windowTitle());
}

void TfrmBfy::setupMenu() {
    QMenu* menu = buildPopupMenu(
        this, {
                  {"actEdit", "编辑", [this] { edit(); }},
                  {"actDelete", "删除", [this] { remove(); }},
                  {"actExport", "用Excel导出数据", [this] { grid_->requestExport(); }},
                  {"actAudit", "数据审核,只许本人操作", [this] { markAudit(true); }},
                  {"actUnaudit", "取消审核,大家可修改数据", [this] { markAudit(false); }},
              });
    grid_->setPopupMenu(menu);
    form_->setPopupMenu(menu, buttons_.value(QStringLiteral("btnAdd")));
}

void TfrmBfy::search() {
    // The journal path ignores the date and text filters.
    if (!documentNumber_.isEmpty()) {
        const supplementary_fees::Query q = supplementary_fees::documentQuery(documentNumber_);
        query_->run(q.sql, q.values);
        return;
    }
    QString refusal;
    // No query comes back when listQuery refuses; its text is shown and the grid keeps its
    // previous rows.
    const std::optional<supplementary_fees::Query> q =
        supplementary_fees::listQuery(from_->value(), to_->value(), searchRoom_->text().trimmed(),
                                      searchClient_->text().trimmed(), &refusal);
    if (!q) {
        prompt_.warning(refusal);
        return;
    }
    query_->run(q->sql, q->values);
}

TfrmBfy::~TfrmBfy() = default;

std::optional<Row> TfrmBfy::current() const {
    return query_->currentRow();
}

void TfrmBfy::showCurrentRow() {
    // While editing, row changes must not overwrite what the operator has typed.
    if (form_->editing())
        return;
    if (const std::optional<Row> document = current())
        fields_.load(*document);
    else
        fields_.clear();
}

void TfrmBfy::add() {
    // Id 0 tells FeeDocumentBox::save to insert a new document.
    editingId_ = 0;
    // Room id 0 yields a document with no room. fw_id is cleared until pickRoom supplies one.
    QVariantMap blank = supplementary_fees::newDocument(*dm_.db(), dm_.session(), dm_.clock(), 0);
    fields_.load(blank);
    fields_.setHidden(QStringLiteral("fw_id"), QVariant());
    box_->setNewDocument(true);
    box_->pickButton()->setEnabled(true);
    form_->enterEdit();
    box_->firstItem()->setFocus();
}

void TfrmBfy::pickRoom() {
    const std::optional<RoomContext> room = TfrmSel_fw::choose(dm_, prompt_, this);
    if (!room)
        return;
    // Loads a fresh document for the chosen room, replacing anything already typed, and keeps the
    // room id in the hidden fw_id field.
    fields_.load(supplementary_fees::newDocument(*dm_.db(), dm_.session(), dm_.clock(), room->id));
    fields_.setHidden(QStringLiteral("fw_id"), room->id);
}

void TfrmBfy::edit() {
    const std::optional<Row> document = current();
    // With no current row, checkEdit receives a null pointer; any refusal is shown and edit mode
    // is not entered.
    if (Outcome o = supplementary_fees::checkEdit(dm_.session(), document ? &*document : nullptr);
        !o) {
        prompt_.warning(o.message);
        return;
    }
    editingId_ = document->integer(QStringLiteral("id"));
    box_->setNewDocument(false);
    form_->enterEdit();
    // The room of an existing document cannot be changed.
    box_->pickButton()->setEnabled(false);
    box_->firstItem()->setFocus();
}

void TfrmBfy::save() {
    const std::optional<qint64> saved = box_->save(editingId_);
    // On a refusal or a declined retry the window stays in edit mode, so the typed values survive.
    if (!saved)
        return;
    form_->leaveEdit();
    editingId_ = 0;
    query_->rerunAt(*saved);
}

void TfrmBfy::cancel() {
    // leaveEdit must come first: showCurrentRow does nothing while editing, so this order is what
    // discards the typed values.
    form_->leaveEdit();
    editingId_ = 0;
    showCurrentRow();
}

void TfrmBfy::remove() {
    const std::optional<Row> document = current();
    if (Outcome o = supplementary_fees::checkDelete(dm_.session(), document ? &*document : nullptr);
        !o) {
        prompt_.warning(o.message);
        return;
    }
    // Deletion goes ahead only after both checkDelete and the operator agree.
    if (!prompt_.ask(supplementary_fees::kDeleteQuestion))
        return;
    prompt_.show(supplementary_fees::remove(*dm_.db(), dm_.session(), dm_.clock(),
                                            document->integer(QStringLiteral("id"))));
    query_->rerun();
}

void TfrmBfy::exportRows() {
    grid_->requestExport();
}

void TfrmBfy::print() {
    const std::optional<Row> document = current();
    printDocument(dm_, prompt_, files_, this,
                  document ? document->integer(QStringLiteral("id")) : 0);
}

void TfrmBfy::markAudit(bool on) {
    const std::optional<Row> document = current();
    // With no row selected, id 0 is passed on to audit as is.
    const qint64 id = document ? document->integer(QStringLiteral("id")) : 0;
    prompt_.show(
        on ? audit::mark(*dm_.db(), dm_.session(), dm_.clock(), QStringLiteral("bfy"), id)
           : audit::cancel(*dm_.db(), dm_.session(), dm_.clock(), QStringLiteral("bfy"), id));
    query_->rerunAt(id);
}

void TfrmBfy::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                   const QString& documentNumber) {
    // The window lives on the stack for the duration of the modal run.
    TfrmBfy window(dm, prompt, files, parent, documentNumber);
    execCentred(window, parent);
}

TfrmBfy1::TfrmBfy1(TDM& dm, Prompt& prompt, FileDialogs& files, qint64 roomId, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files), roomId_(roomId) {
    setObjectName(QStringLiteral("TfrmBfy1"));
    setWindowTitle(supplementary_fees::kTitle);
    auto* layout = new QVBoxLayout(this);
    box_ = new FeeDocumentBox(dm_, fields_, prompt_, this);
    // The room is fixed by roomId_, so choosing another is not offered.
    box_->pickButton()->hide();
    layout->addWidget(box_);
    auto* row = new QHBoxLayout;
    ButtonTable buttons;
    row->addStretch(1);
    const struct {
        const char* name;
        const char* caption;
        void (TfrmBfy1::*slot)();
    } actions[] = {{"btnSave", "保存", &TfrmBfy1::save},
                   {"btnAdd", "新增", &TfrmBfy1::add},
                   {"btnPrint", "普通收费单", &TfrmBfy1::print}};
    for (const auto& a : actions) {
        QPushButton* b =
            makeFormButton(this, buttons, QLatin1String(a.name), QString::fromUtf8(a.caption));
        connect(b, &QPushButton::clicked, this, a.slot);
        row->addWidget(b);
    }
    layout->addLayout(row);
    // add() comes last so the box and buttons already exist when it fills and focuses them.
    EnterNavigator::install(this);
    add();
}

void TfrmBfy1::add() {
    fields_.load(supplementary_fees::newDocument(*dm_.db(), dm_.session(), dm_.clock(), roomId_));
    fields_.setHidden(QStringLiteral("fw_id"), roomId_);
    box_->setNewDocument(true);
    // Resetting savedId_ makes a print before saving reach printDocument's id-0 warning.
    savedId_ = 0;
    box_->firstItem()->setFocus();
}

void TfrmBfy1::save() {
    const std::optional<qint64> saved = box_->save(0);
    if (!saved)
        return;
    savedId_ = *saved;
    // The dialog is accepted right after the print request, whatever the preview does.
    print();
    accept();
}

void TfrmBfy1::print() {
    printDocument(dm_, prompt_, files_, this, savedId_);
}

void TfrmBfy1::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent, qint64 roomId) {
    TfrmBfy1 window(dm, prompt, files, roomId, parent);
    execCentred(window, parent);
}
