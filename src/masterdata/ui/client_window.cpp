/*
 * Builds the client master-data window and runs its commands. A search strip sits above a client
 * grid, with an input box and photo beside it and an action row below. GridQuery query_ runs the
 * list queries and calls showCurrentRow() after each reload; a change of the grid's current row
 * calls it too. fields_ maps column names to editors: showCurrentRow() loads them while browsing,
 * and save() sends their values with editingId_ (0 for a new client) to clients::save. After a
 * save, a delete, or the import or rental history window, the list is run again and the name
 * completer is refreshed.
 */
#include "client_window.h"

#include "action_row.h"
#include "client_import_window.h"
#include "clients.h"
#include "data_grid.h"
#include "date_edit.h"
#include "grid_export.h"
#include "grid_reload.h"
#include "guards.h"
#include "help_topics.h"
#include "help_window.h"
#include "list_completer.h"
#include "list_frame.h"
#include "lookups.h"
#include "modal.h"
#include "photo_files.h"
#include "photo_label.h"
#include "photo_window.h"
#include "prompt.h"
#include "query_model.h"
#include "record_form.h"
#include "rental_history_window.h"
#include "search_strip.h"
#include "tdm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmClient::TfrmClient(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files) {
    // The region table is needed by fillFromIdNumber when an ID number is entered.
    if (dm_.regions().isEmpty())
        dm_.loadRegionTable();
    ListFrame frame(*this, QStringLiteral("TfrmClient"), clients::kTitle);
    form_ = frame.form();
    frame.addRow(buildSearch());
    grid_ = frame.addGrid();
    frame.addBeside(buildInputBox());
    frame.addRow(buildButtons());
    setupGrid();
    setupMenu();
    frame.finish(buttons_);
    showAll();
}

QWidget* TfrmClient::buildSearch() {
    auto* box = new SearchStrip(this);
    searchName_ = box->addEdit(QStringLiteral("客户名称："), QStringLiteral("searchName"));
    searchId_ = box->addEdit(QStringLiteral("身份证号："), QStringLiteral("searchId"));
    ListCompleter::byInitials(searchName_, lookups::validClientNames(*dm_.db()));
    // 查询显示 filters by both boxes; 全部数据 ignores them but does not clear them.
    connect(box->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this, &TfrmClient::search);
    connect(box->addButton(QStringLiteral("全部数据"), QStringLiteral("btnAll")),
            &QPushButton::clicked, this, &TfrmClient::showAll);
    box->finish();
    form_->addBrowse(box);
    return box;
}

QWidget* TfrmClient::buildInputBox() {
    auto* box = new QGroupBox(QStringLiteral("客户资料输入框"), this);
    box->setObjectName(QStringLiteral("inputBox"));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each editor is registered in fields_ under its column name, so loading a row and collecting
    // values both go by the grid query's column names.
    auto add = [this, form](const char* column, const char* label, QWidget* editor) {
        editor->setObjectName(QStringLiteral("field_") + QLatin1String(column));
        fields_.add(QLatin1String(column), editor);
        form->addRow(QString::fromUtf8(label), editor);
        return editor;
    };
    auto line = [this] { return new QLineEdit(this); };
    add("name", "客户名称：", line());
    auto* idNumber = qobject_cast<QLineEdit*>(add("expand2", "身份证号：", line()));
    connect(idNumber, &QLineEdit::editingFinished, this, &TfrmClient::fillFromIdNumber);
    add("expand3", "联系人：", line());
    auto* sex = new QComboBox(this);
    sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    add("expand1", "性别：", sex);
    add("expand5", "籍贯：", line());
    add("expand9", "出生日期：", new DateEdit(dm_.clock(), this));
    add("expand19", "银行账号：", line());
    add("expand4", "联系电话：", line());
    add("expand15", "登记时间：", new DateEdit(dm_.clock(), this));
    add("qymc", "工作单位：", line());
    auto* memo = new QPlainTextEdit(this);
    memo->setTabChangesFocus(true);
    // Three text lines plus 12 pixels; for example, a line spacing of 16 gives 60 pixels.
    memo->setFixedHeight(fontMetrics().lineSpacing() * 3 + 12);
    add("expand20", "详细说明：", memo);
    // Read-only because only takePhoto() writes the photo path.
    auto* path = line();
    path->setReadOnly(true);
    add("tp", "图片路径：", path);

    auto* photoBox = new QGroupBox(QStringLiteral("照片"), this);
    auto* photoLayout = new QVBoxLayout(photoBox);
    photo_ = new PhotoLabel(this);
    photo_->setObjectName(QStringLiteral("photo"));
    photoLayout->addWidget(photo_, 0, Qt::AlignHCenter);
    QPushButton* take =
        makeFormButton(this, buttons_, QStringLiteral("btnPhoto"), QStringLiteral("拍照"));
    connect(take, &QPushButton::clicked, this, &TfrmClient::takePhoto);
    photoLayout->addWidget(take);
    photoLayout->addStretch(1);

    auto* outer = new QHBoxLayout(box);
    outer->addLayout(form, 1);
    outer->addWidget(photoBox, 0, Qt::AlignTop);
    box->setMinimumWidth(460);
    form_->addInput(box);
    return box;
}

QWidget* TfrmClient::buildButtons() {
    return buildActionRow(this, *form_, buttons_,
                          {
                              {"btnAdd", "新增", [this] { add(); }},
                              {"btnEdit", "编辑", [this] { edit(); }},
                              {"btnDelete", "删除", [this] { remove(); }},
                              {"btnSave", "保存", [this] { save(); }, false},
                              {"btnCancel", "取消", [this] { cancel(); }, false},
                              {"btnImport", "客户资料批量导入", [this] { openImport(); }},
                              {"btnHistory", "出租历史", [this] { openHistory(); }},
                          },
                          [this] { showHelp(this, help::kClients); });
}

void TfrmClient::setupGrid() {
    using C = ColumnFormat;
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    // After every run, the query callback puts the editors back in step with the current row.
    query_ = std::make_unique<GridQuery>(*grid_, *model_, *dm_.db(), prompt_,
                                         [this] { showCurrentRow(); });
    grid_->setColumns({{"name", "客户名称", C::Text, 80},
                       {"zdb", "房号", C::Text, 80},
                       {"expand3", "联系人", C::Text, 70},
                       {"expand2", "身份证号", C::Text, 150},
                       {"expand4", "联系电话", C::Text, 100},
                       {"expand1", "性别", C::Text, 40},
                       {"expand5", "籍贯", C::Text, 110},
                       {"expand9", "出生日期", C::Date, 85},
                       {"qymc", "工作单位", C::Text, 100},
                       {"paymethod", "收费方式", C::Text, 70},
                       {"expand15", "登记时间", C::Date, 85},
                       {"expand19", "银行帐号", C::Text, 120},
                       {"expand20", "详细说明", C::Text, 120}});
    grid_->setFooterCount(QStringLiteral("name"));
    grid_->setMinimumSize(640, 380);
    grid_->view()->horizontalHeader()->setStretchLastSection(true);
    connect(grid_, &DataGrid::currentRowChanged, this, [this] { showCurrentRow(); });
    connectGridExport(dm_, prompt_, *grid_, windowTitle());
}

void TfrmClient::setupMenu() {
    menu_ = buildPopupMenu(this,
                           {
                               {"actAdd", "新增", [this] { add(); }},
                               {"actEdit", "编辑", [this] { edit(); }},
                               {"actDelete", "删除", [this] { remove(); }},
                               {"actExport", "用Excel导出数据", [this] { grid_->requestExport(); }},
                           });
    grid_->setPopupMenu(menu_);
    form_->setPopupMenu(menu_, buttons_.value(QStringLiteral("btnAdd")));
}

// listQuery() with no arguments lists every client, regardless of the search boxes.
void TfrmClient::showAll() {
    const clients::Query q = clients::listQuery();
    query_->run(q.sql, q.values);
}

void TfrmClient::search() {
    const clients::Query q =
        clients::listQuery(searchName_->text().trimmed(), searchId_->text().trimmed());
    query_->run(q.sql, q.values);
}

TfrmClient::~TfrmClient() = default;

// The completer is looked up among searchName_'s children; if none is found, nothing happens.
void TfrmClient::reloadNames() {
    if (auto* completer = searchName_->findChild<ListCompleter*>())
        completer->setEntries(lookups::validClientNames(*dm_.db()));
}

qint64 TfrmClient::currentId() const {
    return currentRowId(*grid_, *model_);
}

// Skipped while editing so a reload keeps typed values. With no row, the editors are cleared and
// an empty path clears the photo.
void TfrmClient::showCurrentRow() {
    if (form_->editing())
        return;
    const std::optional<Row> row = query_->currentRow();
    if (row)
        fields_.load(*row);
    else
        fields_.clear();
    photo_->showFile(row ? row->text(QStringLiteral("tp")) : QString());
}

// Works only in edit mode, so finishing with the ID box while browsing never changes the shown
// record. The overwrite rules are the same as in the quick-add box: place and sex only when found,
// and birth date always.
void TfrmClient::fillFromIdNumber() {
    if (!form_->editing())
        return;
    auto* number = qobject_cast<QLineEdit*>(fields_.editor(QStringLiteral("expand2")));
    QVariantMap found;
    if (!clients::applyIdNumber(number->text(), dm_.regions(), found))
        return;
    if (found.contains(QStringLiteral("expand5")))
        qobject_cast<QLineEdit*>(fields_.editor(QStringLiteral("expand5")))
            ->setText(found.value(QStringLiteral("expand5")).toString());
    qobject_cast<DateEdit*>(fields_.editor(QStringLiteral("expand9")))
        ->setValue(found.value(QStringLiteral("expand9")).toDate());
    if (found.contains(QStringLiteral("expand1")))
        qobject_cast<QComboBox*>(fields_.editor(QStringLiteral("expand1")))
            ->setCurrentText(found.value(QStringLiteral("expand1")).toString());
}

// The defaults come from clients::newClient. The photo is cleared because a new client has none.
void TfrmClient::add() {
    fields_.clear();
    fields_.load(clients::newClient(dm_.session(), dm_.clock(), dm_.settings().cs.comp));
    photo_->showFile({});
    editingId_ = 0;
    form_->enterEdit();
    fields_.editor(QStringLiteral("name"))->setFocus(Qt::OtherFocusReason);
}

// With no current row (id 0) nothing happens. The editors already hold that row through
// showCurrentRow, so nothing is reloaded.
void TfrmClient::edit() {
    editingId_ = currentId();
    if (editingId_ == 0)
        return;
    form_->enterEdit();
    fields_.editor(QStringLiteral("name"))->setFocus(Qt::OtherFocusReason);
}

// On failure the form stays in edit mode. On success, rerunAt brings the grid back on the saved
// client, and the names are reloaded because a name may have been added or changed.
void TfrmClient::save() {
    const clients::Saved saved =
        clients::save(*dm_.db(), dm_.session(), dm_.clock(), dm_.settings().cs.comp, editingId_,
                      fields_.values());
    if (!saved.outcome) {
        prompt_.show(saved.outcome);
        return;
    }
    form_->leaveEdit();
    query_->rerunAt(saved.id);
    reloadNames();
}

void TfrmClient::cancel() {
    form_->leaveEdit();
    showCurrentRow();
}

// With no current row, mayOperateData still runs so that a user without rights sees why; a user
// with rights gets no message.
void TfrmClient::remove() {
    const qint64 id = currentId();
    if (id == 0) {
        if (Outcome o = guards::mayOperateData(dm_.session()); !o)
            prompt_.show(o);
        return;
    }
    // The order is: dependency check, confirmation, delete. The result is shown either way, and
    // the list and names are reloaded afterwards.
    if (Outcome o = clients::checkDelete(*dm_.db(), dm_.session(), id); !o) {
        prompt_.show(o);
        return;
    }
    if (!prompt_.ask(clients::kDeleteQuestion))
        return;
    prompt_.show(clients::remove(*dm_.db(), dm_.session(), dm_.clock(), id));
    query_->rerun();
    reloadNames();
}

// The file's base name comes from the name and ID number now in the editors, so a photo can be
// taken for unsaved values. An empty path means no photo was taken. Otherwise the path goes into
// tp, so the next save stores it.
void TfrmClient::takePhoto() {
    const QVariantMap values = fields_.values();
    const QString base = photo_files::baseName(values.value(QStringLiteral("name")).toString(),
                                               values.value(QStringLiteral("expand2")).toString());
    const QString path = TfrmPz::take(dm_, prompt_, files_, this, base);
    if (path.isEmpty())
        return;
    qobject_cast<QLineEdit*>(fields_.editor(QStringLiteral("tp")))->setText(path);
    photo_->showFile(path);
}

// The import window is modal; when it closes the list is run again, because saved imports can add
// clients.
void TfrmClient::openImport() {
    TfrmClient_dr::open(dm_, prompt_, files_, this);
    query_->rerun();
    reloadNames();
}

// Once the history window closes, the list and the names are reloaded.
void TfrmClient::openHistory() {
    TfrmGa::open(dm_, prompt_, this);
    query_->rerun();
    reloadNames();
}

// The window lives on the stack and is destroyed when execCentred returns.
void TfrmClient::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent) {
    TfrmClient window(dm, prompt, files, parent);
    execCentred(window, parent);
}
