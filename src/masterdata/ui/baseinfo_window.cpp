/*
 * A generic base-info editor dialog. It builds its search strip, grid, input box and action
 * buttons from the Page description and the Kind of the session's function code, and routes each
 * button and menu entry to its handler. The function code is read from the session at
 * construction. On done() or destruction, restoreFunctionCode sets it back to
 * previousFunctionCode, and it does so only once. openBaseinfoWindowFor sets the code, previous
 * code and title for one modal run and puts back the caller's three values afterwards.
 */
#include "baseinfo_window.h"

#include "action_row.h"
#include "clock.h"
#include "data_grid.h"
#include "date_edit.h"
#include "grid_export.h"
#include "help_topics.h"
#include "help_window.h"
#include "list_frame.h"
#include "modal.h"
#include "number_edit.h"
#include "query_model.h"
#include "read_only_box.h"
#include "record_form.h"
#include "room_selection_window.h"
#include "search_strip.h"
#include "tdm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace baseinfo;
using namespace baseinfo_pages;

namespace {

// An unknown code fails the assert in debug builds. Otherwise it falls back to the first kind, so
// the reference stays valid. openBaseinfoWindow checks kindOf before it gets here.
const Kind& requireKind(int code) {
    const Kind* kind = kindOf(code);
    Q_ASSERT(kind);
    return kind ? *kind : kinds().front();
}

// For example, the 17th of a month gives the 1st of that month.
QDate firstOfMonth(const QDate& d) {
    return QDate(d.year(), d.month(), 1);
}

// Wide enough for the page's columns, within what a 1366 x 768 screen shows.
int gridWidthFor(const QList<GridColumn>& columns) {
    // The 24 allows for the frame, and a column without a width counts as 70. For example, the
    // reservation columns give 90+100+110+90+90+180+24 = 684. The income columns give 855+24 =
    // 879. Both fall inside 360..1000.
    int width = 24;
    for (const GridColumn& c : columns)
        width += c.width > 0 ? c.width : 70;
    return std::clamp(width, 360, 1000);
}

} // namespace

// code_ comes from the session, and both kind_ and page_ are derived from it.
TfrmBaseinfo::TfrmBaseinfo(TDM& dm, Prompt& prompt, QWidget* parent, Options options)
    : QDialog(parent), dm_(dm), prompt_(prompt), code_(dm.session().functionCode),
      kind_(requireKind(code_)), page_(page(code_)), options_(std::move(options)),
      ctr_(*dm.db(), dm.clock()) {
    // The kind's title is the function title of its code, also when a window
    // other than the dispatcher opened the editor.
    ListFrame frame(*this, QStringLiteral("TfrmBaseinfo"), kind_.title);
    chooseRoom_ = [this] { return TfrmSel_fw::choose(dm_, prompt_, this); };
    build(frame);
    // The type box must name the type of the row shown in browse mode too.
    reloadTypes();
    refresh();
}

// This covers a dialog destroyed without going through done().
TfrmBaseinfo::~TfrmBaseinfo() {
    restoreFunctionCode();
}

void TfrmBaseinfo::done(int result) {
    restoreFunctionCode();
    QDialog::done(result);
}

// The restored_ flag makes a restore after done() and the one in the destructor act only once.
void TfrmBaseinfo::restoreFunctionCode() {
    if (restored_)
        return;
    Session& s = dm_.session();
    s.functionCode = s.previousFunctionCode;
    restored_ = true;
}

// The rows are added in this order: the search strip, the grid with the input box beside it, and
// then the buttons. setupGrid and setupMenu come after the builders because they need grid_ and
// the buttons_ entries those fill.
void TfrmBaseinfo::build(ListFrame& frame) {
    form_ = frame.form();
    if (page_.search != Search::None)
        frame.addRow(buildSearch());

    grid_ = frame.addGrid();
    auto* right = new QVBoxLayout;
    right->addWidget(buildInputBox());
    if (!page_.note.isEmpty()) {
        auto* note = new QLabel(page_.note, this);
        note->setObjectName(QStringLiteral("note"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: #800000;"));
        right->addWidget(note);
    }
    right->addStretch(1);
    frame.addBeside(right);
    frame.addRow(buildButtons());

    setupGrid();
    setupMenu();
    frame.finish(buttons_);
}

QWidget* TfrmBaseinfo::buildSearch() {
    auto* box = new SearchStrip(this);
    auto dateEdit = [this](const QString& name, const QDate& day) {
        auto* e = new DateEdit(dm_.clock(), this);
        e->setObjectName(name);
        e->setValue(day);
        return e;
    };
    const QDate today = dm_.clock().today();
    // The start date is options_.from when it is valid. Otherwise it is today for reservations and
    // the first of the month for the other searches. The end date is always today.
    const QDate from = options_.from.isValid()               ? options_.from
                       : page_.search == Search::Reservation ? today
                                                             : firstOfMonth(today);
    searchFrom_ = dateEdit(QStringLiteral("searchFrom"), from);
    searchTo_ = dateEdit(QStringLiteral("searchTo"), today);
    // Reservations put room and booker before the dates. Income puts the room box after them, and
    // expenses put the title box after them.
    if (page_.search == Search::Reservation) {
        searchRoom_ =
            box->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"), options_.room);
        searchName_ =
            box->addEdit(QStringLiteral("订房人："), QStringLiteral("searchName"), options_.name);
    }
    box->addLabelled(QStringLiteral("开始日期："), searchFrom_);
    box->addLabelled(QStringLiteral("结束日期："), searchTo_);
    if (page_.search == Search::Income)
        searchRoom_ = box->addEdit(QStringLiteral("房号："), QStringLiteral("searchRoom"));
    if (page_.search == Search::Expense)
        searchName_ = box->addEdit(QStringLiteral("支出标题："), QStringLiteral("searchName"));
    connect(box->addButton(QStringLiteral("查询显示"), QStringLiteral("btnSearch")),
            &QPushButton::clicked, this, &TfrmBaseinfo::refresh);
    box->finish();
    form_->addBrowse(box);
    return box;
}

QWidget* TfrmBaseinfo::fieldEditor(const Field& field) {
    QWidget* editor = nullptr;
    switch (field.kind) {
    case FieldKind::Money:
        editor = new MoneyEdit(prompt_, this);
        break;
    case FieldKind::Date:
        editor = new DateEdit(dm_.clock(), this);
        break;
    case FieldKind::Memo: {
        auto* memo = new QPlainTextEdit(this);
        memo->setTabChangesFocus(true);
        memo->setFixedHeight(fontMetrics().lineSpacing() * 4 + 12);
        editor = memo;
        break;
    }
    case FieldKind::Type:
    case FieldKind::Choice: {
        // Type and Choice boxes are filled from field.choices. None of the Type fields in the
        // pages shown gives any choices.
        auto* box = new QComboBox(this);
        box->addItems(field.choices);
        editor = box;
        break;
    }
    case FieldKind::Right:
        editor = new QCheckBox(field.label, this);
        break;
    default: {
        auto* line = new QLineEdit(this);
        if (field.kind == FieldKind::Room || field.kind == FieldKind::Display)
            makeReadOnlyBox(line);
        if (field.kind == FieldKind::Password)
            line->setEchoMode(QLineEdit::Password);
        editor = line;
        break;
    }
    }
    // For example, the amount editor is named "field_expand12".
    editor->setObjectName(QStringLiteral("field_") + field.column);
    // Password and Display editors are registered apart from the others. Display values are never
    // saved.
    if (field.kind == FieldKind::Password)
        fields_.addPassword(field.column, editor);
    else if (field.kind == FieldKind::Display)
        fields_.addDisplay(field.column, editor);
    else
        fields_.add(field.column, editor);
    return editor;
}

QWidget* TfrmBaseinfo::buildInputBox() {
    auto* box = new QGroupBox(page_.inputTitle, this);
    box->setObjectName(QStringLiteral("inputBox"));
    auto* outer = new QVBoxLayout(box);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* rights = new QGridLayout;
    int rightCount = 0;
    for (const Field& field : page_.fields) {
        QWidget* editor = fieldEditor(field);
        if (field.kind == FieldKind::Right) {
            // The check boxes fill two columns. Rights 0, 1 and 2 go to (0,0), (0,1) and (1,0).
            rights->addWidget(editor, rightCount / 2, rightCount % 2);
            ++rightCount;
        } else if (field.kind == FieldKind::Room && field.column == QLatin1String("code")) {
            auto* row = new QHBoxLayout;
            row->addWidget(editor, 1);
            QPushButton* pick =
                makeFormButton(this, buttons_, QStringLiteral("btnPickRoom"), QStringLiteral("选"));
            // The width is the glyph's advance plus 24 of padding.
            pick->setFixedWidth(pick->fontMetrics().horizontalAdvance(QStringLiteral("选")) + 24);
            connect(pick, &QPushButton::clicked, this, &TfrmBaseinfo::pickRoom);
            row->addWidget(pick);
            form->addRow(field.label, row);
        } else {
            form->addRow(field.label, editor);
        }
    }
    // Reservations and income carry bm_id and expand30 as hidden entries of the field set.
    if (kind_.code == Reservation || kind_.code == OtherIncome) {
        fields_.setHidden(QStringLiteral("bm_id"), {});
        fields_.setHidden(QStringLiteral("expand30"), {});
    }
    outer->addLayout(form);
    if (rightCount > 0) {
        outer->addSpacing(fontMetrics().height() / 2);
        outer->addLayout(rights);
    }
    box->setMinimumWidth(300);
    form_->addInput(box);
    return box;
}

QWidget* TfrmBaseinfo::buildButtons() {
    std::vector<FormAction> actions = {
        {"btnAdd", "新增", [this] { add(); }},
        {"btnEdit", "编辑", [this] { edit(); }},
        {"btnDelete", "删除", [this] { remove(); }},
        {"btnSave", "保存", [this] { save(); }, false},
        {"btnCancel", "取消", [this] { cancel(); }, false},
    };
    // The page's own buttons follow the five standard ones.
    for (const Button& b : page_.buttons)
        actions.push_back({b.name, b.caption, pageAction(b.name)});
    // Function codes 4, 17 and 84 get the income/expense help topic. Every other code gets the
    // master data topic.
    const bool money = code_ == 4 || code_ == 17 || code_ == 84;
    return buildActionRow(this, *form_, buttons_, actions, [this, money] {
        showHelp(this, money ? help::kIncomeExpense : help::kMasterData);
    });
}

// Any name not matched below prints, which covers all three print buttons.
std::function<void()> TfrmBaseinfo::pageAction(const QString& name) {
    if (name == QLatin1String("btnOffset"))
        return [this] { offsetDeposit(); };
    if (name == QLatin1String("btnAudit"))
        return [this] { auditRow(true); };
    if (name == QLatin1String("btnCancelAudit"))
        return [this] { auditRow(false); };
    return [this] { print(); };
}

void TfrmBaseinfo::setupGrid() {
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    grid_->setColumns(page_.columns);
    // page_.columns must not be empty. Every page built has at least one column.
    grid_->setFooterCount(page_.columns.first().field, page_.countLabel);
    if (page_.amountSum)
        grid_->setFooterSum(QStringLiteral("expand12"));
    // Only auditable codes mark audited rows, and they do so by js_man.
    if (isAuditable(code_))
        grid_->setAuditedColumn(QStringLiteral("js_man"));
    grid_->setMinimumSize(gridWidthFor(page_.columns), 360);
    grid_->view()->horizontalHeader()->setStretchLastSection(true);
    connect(grid_, &DataGrid::currentRowChanged, this, [this] { showCurrentRow(); });
    connectGridExport(dm_, prompt_, *grid_, kind_.title);
}

void TfrmBaseinfo::setupMenu() {
    menu_ = buildPopupMenu(this, {
                                     {"actAdd", "新增", [this] { add(); }},
                                     {"actEdit", "编辑", [this] { edit(); }},
                                     {"actDelete", "删除", [this] { remove(); }},
                                     {"actExport", "用Excel导出数据", [this] { exportGrid(); }},
                                 });
    grid_->setPopupMenu(menu_);
    form_->setPopupMenu(menu_, buttons_.value(QStringLiteral("btnAdd")));
}

// This returns 0 without opening anything when the session code has no kind or there is no
// database. Otherwise it returns the id of the last save after the modal run.
qint64 openBaseinfoWindow(TDM& dm, Prompt& prompt, QWidget* parent, TfrmBaseinfo::Options options) {
    if (!kindOf(dm.session().functionCode) || !dm.db())
        return 0;
    TfrmBaseinfo window(dm, prompt, parent, std::move(options));
    execCentred(window, parent);
    return window.lastSavedId();
}

// An unknown code returns 0 and leaves the session untouched.
qint64 openBaseinfoWindowFor(TDM& dm, Prompt& prompt, QWidget* parent, int code,
                             TfrmBaseinfo::Options options) {
    const Kind* kind = kindOf(code);
    if (!kind)
        return 0;
    Session& s = dm.session();
    const Session caller = s;
    // Setting previousFunctionCode to the caller's code means the window's own restore also lands
    // on it. The lines after the run then put back all three of the caller's values.
    s.previousFunctionCode = caller.functionCode;
    s.functionCode = code;
    s.functionTitle = kind->title; // what the log records for the changes made here
    const qint64 saved = openBaseinfoWindow(dm, prompt, parent, std::move(options));
    s.functionCode = caller.functionCode;
    s.previousFunctionCode = caller.previousFunctionCode;
    s.functionTitle = caller.functionTitle;
    return saved;
}
