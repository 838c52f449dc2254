/*
 * Builds and runs the client picker: a name search above a client grid, with a quick-add box
 * beside it. The result lives in chosen_. chooseRow() fills it from a grid row and saveAndChoose()
 * from a client just saved; each then accepts the dialog, and any other way of closing leaves
 * chosen_ empty. The RecordForm switches between the browse widgets (search, grid, choose, new)
 * and the input widgets (quick fields, save, cancel). The quick-add editors are found again by
 * object name through child() instead of being kept as members.
 */
#include "client_selection_window.h"

#include "clients.h"
#include "data_grid.h"
#include "date_edit.h"
#include "grid_reload.h"
#include "list_completer.h"
#include "list_frame.h"
#include "lookups.h"
#include "modal.h"
#include "prompt.h"
#include "query_model.h"
#include "record_form.h"
#include "search_strip.h"
#include "tdm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Finds a descendant by the object name set in buildQuickAdd; it returns null when no child has
// that name.
template <typename T> T* child(const QWidget* w, const char* name) {
    return w->findChild<T*>(QLatin1String(name));
}

} // namespace

TfrmSel_client::TfrmSel_client(TDM& dm, Prompt& prompt, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt) {
    // Loaded on first need because applyIdNumber in fillFromIdNumber reads dm_.regions().
    if (dm_.regions().isEmpty())
        dm_.loadRegionTable();
    ListFrame frame(*this, QStringLiteral("TfrmSel_client"), QStringLiteral("客户选择窗体"));
    form_ = frame.form();
    frame.addRow(buildSearch());
    grid_ = frame.addGrid();
    frame.addBeside(buildQuickAdd());
    auto* choose = new QPushButton(QStringLiteral("选择客户"), this);
    choose->setObjectName(QStringLiteral("btnChoose"));
    choose->setAutoDefault(false);
    // Takes the same path as activating a grid row, using the grid's current source row.
    connect(choose, &QPushButton::clicked, this, [this] { chooseRow(grid_->currentSourceRow()); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(choose);
    frame.addRow(buttons);
    form_->addBrowse(grid_);
    form_->addBrowse(choose);
    setupGrid();
    // An empty name is what the 全部数据 button also passes.
    runQuery({});
}

QWidget* TfrmSel_client::buildSearch() {
    auto* box = new SearchStrip(this);
    searchName_ = box->addEdit(QStringLiteral("客户名称："), QStringLiteral("searchName"));
    ListCompleter::byInitials(searchName_, lookups::validClientNames(*dm_.db()));
    connect(box->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this, [this] { runQuery(searchName_->text().trimmed()); });
    connect(box->addButton(QStringLiteral("全部数据"), QStringLiteral("btnAll")),
            &QPushButton::clicked, this, [this] { runQuery({}); });
    box->finish();
    form_->addBrowse(box);
    return box;
}

QWidget* TfrmSel_client::buildQuickAdd() {
    auto* box = new QGroupBox(QStringLiteral("快速增加客户资料并自动选择"), this);
    auto* outer = new QVBoxLayout(box);
    quickFields_ = new QWidget(box);
    auto* form = new QFormLayout(quickFields_);
    form->setContentsMargins(0, 0, 0, 0);
    // Gives each editor its object name and label, and returns it so the caller can cast it or
    // connect to it.
    auto add = [this, form](const char* name, const char* label, QWidget* editor) {
        editor->setObjectName(QLatin1String(name));
        form->addRow(QString::fromUtf8(label), editor);
        return editor;
    };
    add("quickName", "客户名称：", new QLineEdit(this));
    auto* idNumber = qobject_cast<QLineEdit*>(add("quickId", "身份证号：", new QLineEdit(this)));
    // When the user finishes typing an ID number, the place, birth date and sex are filled from
    // it.
    connect(idNumber, &QLineEdit::editingFinished, this, &TfrmSel_client::fillFromIdNumber);
    auto* sex = new QComboBox(this);
    sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Index -1 leaves the sex blank until the user or the ID number sets it.
    sex->setCurrentIndex(-1);
    add("quickSex", "性别：", sex);
    add("quickPlace", "籍贯：", new QLineEdit(this));
    auto* birth = new DateEdit(dm_.clock(), this);
    birth->setValue({});
    add("quickBirth", "出生日期：", birth);
    add("quickPhone", "联系电话：", new QLineEdit(this));
    outer->addWidget(quickFields_);
    form_->addInput(quickFields_);

    auto* row = new QHBoxLayout;
    auto button = [this, row](const char* name, const char* caption,
                              void (TfrmSel_client::*slot)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    // 新增 is usable only while browsing. Save and cancel belong to the input widgets, and cancel is
    // also the form's cancel button.
    form_->addBrowse(button("btnQuickNew", "新增", &TfrmSel_client::startQuickAdd));
    form_->addInput(button("btnQuickSave", "保存并选择", &TfrmSel_client::saveAndChoose));
    QPushButton* cancel = button("btnQuickCancel", "取消", &TfrmSel_client::cancelQuickAdd);
    form_->addInput(cancel);
    form_->setCancelButton(cancel);
    outer->addLayout(row);
    outer->addStretch(1);
    box->setMinimumWidth(280);
    return box;
}

void TfrmSel_client::setupGrid() {
    using C = ColumnFormat;
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    grid_->setColumns({{"roomcode", "房号", C::Text, 90},
                       {"name", "客户名称", C::Text, 90},
                       {"expand1", "性别", C::Text, 45},
                       {"expand2", "身份证号", C::Text, 160}});
    grid_->setFooterCount(QStringLiteral("roomcode"));
    grid_->setMinimumSize(440, 360);
    grid_->view()->horizontalHeader()->setStretchLastSection(true);
    // Activating a row chooses it directly.
    connect(grid_, &DataGrid::rowActivated, this, &TfrmSel_client::chooseRow);
}

void TfrmSel_client::runQuery(const QString& name) {
    const clients::Query q = clients::selectionQuery(name);
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, q.sql, q.values);
}

// A negative row or an empty model is ignored. The context takes id, expand2 as the ID number,
// name, and expand4 as the phone.
void TfrmSel_client::chooseRow(int sourceRow) {
    if (sourceRow < 0 || model_->rowCount() == 0)
        return;
    const Row r = model_->row(sourceRow);
    chosen_ = ClientContext{r.integer(QStringLiteral("id")), r.text(QStringLiteral("expand2")),
                            r.text(QStringLiteral("name")), r.text(QStringLiteral("expand4"))};
    accept();
}

// If applyIdNumber fails, nothing changes. Place and sex are overwritten only when the ID number
// yields them. The birth date is always set: when expand9 is missing, toDate() gives an invalid
// QDate, which empties the editor.
void TfrmSel_client::fillFromIdNumber() {
    QVariantMap found;
    if (!clients::applyIdNumber(child<QLineEdit>(this, "quickId")->text(), dm_.regions(), found))
        return;
    if (found.contains(QStringLiteral("expand5")))
        child<QLineEdit>(this, "quickPlace")
            ->setText(found.value(QStringLiteral("expand5")).toString());
    child<DateEdit>(this, "quickBirth")->setValue(found.value(QStringLiteral("expand9")).toDate());
    if (found.contains(QStringLiteral("expand1")))
        child<QComboBox>(this, "quickSex")
            ->setCurrentText(found.value(QStringLiteral("expand1")).toString());
}

// Resets every line edit in the quick box, the sex and the birth date before entering edit mode,
// so no earlier entry carries over.
void TfrmSel_client::startQuickAdd() {
    for (QLineEdit* e : quickFields_->findChildren<QLineEdit*>())
        e->clear();
    child<QComboBox>(this, "quickSex")->setCurrentIndex(-1);
    child<DateEdit>(this, "quickBirth")->setValue({});
    form_->enterEdit();
    child<QLineEdit>(this, "quickName")->setFocus(Qt::OtherFocusReason);
}

// The text values are trimmed. With no sex picked, currentText() is empty. An invalid birth date
// becomes a null QVariant, so no date is passed. On failure the box stays in edit mode.
void TfrmSel_client::saveAndChoose() {
    const QString name = child<QLineEdit>(this, "quickName")->text().trimmed();
    const QString idNumber = child<QLineEdit>(this, "quickId")->text().trimmed();
    const QString phone = child<QLineEdit>(this, "quickPhone")->text().trimmed();
    const QDate birth = child<DateEdit>(this, "quickBirth")->value();
    const QVariantMap values = {
        {QStringLiteral("name"), name},
        {QStringLiteral("expand2"), idNumber},
        {QStringLiteral("expand1"), child<QComboBox>(this, "quickSex")->currentText()},
        {QStringLiteral("expand5"), child<QLineEdit>(this, "quickPlace")->text().trimmed()},
        {QStringLiteral("expand9"), birth.isValid() ? QVariant(birth) : QVariant()},
        {QStringLiteral("expand4"), phone}};
    const clients::Saved saved =
        clients::quickAdd(*dm_.db(), dm_.session(), dm_.clock(), dm_.settings().cs.comp, values);
    if (!saved.outcome) {
        prompt_.show(saved.outcome);
        return;
    }
    form_->leaveEdit();
    // The context is built from the same trimmed values that were saved, together with the new id.
    chosen_ = ClientContext{saved.id, idNumber, name, phone};
    accept();
}

// The typed values stay in the editors until startQuickAdd clears them.
void TfrmSel_client::cancelQuickAdd() {
    form_->leaveEdit();
}

// The form is destroyed on return, so chosen() is copied out before that.
std::optional<ClientContext> TfrmSel_client::choose(TDM& dm, Prompt& prompt, QWidget* parent) {
    TfrmSel_client form(dm, prompt, parent);
    execCentred(form, parent);
    return form.chosen();
}
