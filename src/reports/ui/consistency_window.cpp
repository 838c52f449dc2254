/*
 * Shows one tab per consistency check. Each tab lists its rows in a grid over a QueryModel. The
 * constructor loads every list with a query that returns no rows, so nothing appears until the
 * operator runs a scan. scan() runs consistency::scan with a callback that moves the progress bar,
 * then reloads every tab. The PaidUntil, NoBuilding and Cycle tabs edit the current row through a
 * RecordForm with a date box or a combo box. StaleBill only deletes rows and DepositTotal only
 * lists them. Each tab's widgets live in a Tab held in tabs_, indexed by the check's integer
 * value; the button lambdas capture that Tab by reference.
 */
#include "consistency_window.h"

#include "clock.h"
#include "data_grid.h"
#include "date_edit.h"
#include "db_failure.h"
#include "deposit_names.h"
#include "grid_reload.h"
#include "modal.h"
#include "prompt.h"
#include "query_model.h"
#include "record_form.h"
#include "tdm.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using consistency::Check;

// Widget pointers for one tab. Members a check does not use stay null, and the edit handler tests
// date and choice for null to decide which input to fill.
struct TfrmCwfx::Tab {
    DataGrid* grid = nullptr;
    QueryModel* model = nullptr;
    RecordForm* form = nullptr;
    DateEdit* date = nullptr;    // the paid-until date
    QComboBox* choice = nullptr; // the building or the cycle
};

namespace {

// Warnings shown when a button is pressed and the grid has no current row.
const QString kNothingToEdit = QStringLiteral("没有数据可以编辑！");
const QString kNothingToView = QStringLiteral("没有数据可以查看！");
const QString kNothingToDelete = QStringLiteral("没有数据可以删除！");

// Column list for each check: field, caption, format and width. DepositTotal adds four deposit
// columns whose captions come from the configured field names. A check outside the switch falls
// through to an empty list.
QList<GridColumn> columnsOf(Check check, const FieldNames& names) {
    switch (check) {
    case Check::PaidUntil:
        return {{"code", "房号", ColumnFormat::Text, 90},
                {"zkhname", "客户名称", ColumnFormat::Text, 90},
                {"jzlx", "收费类型", ColumnFormat::Text, 80},
                {"jfdate", "结算时间", ColumnFormat::Number, 70},
                {"yskye", "结余", ColumnFormat::Money, 80},
                {"zjyxq", "现在租金有效期", ColumnFormat::Date, 110},
                {"www_date", "正常租金有效期", ColumnFormat::Date, 110}};
    case Check::NoBuilding:
        return {{"expand7", "楼栋号", ColumnFormat::Text, 100},
                {"code", "房号", ColumnFormat::Text, 100},
                {"zkhname", "客户名称", ColumnFormat::Text, 100}};
    case Check::Cycle:
        return {{"fw_code", "房号", ColumnFormat::Text, 90},
                {"zkhname", "主要客户", ColumnFormat::Text, 90},
                {"fwzj", "每月租金", ColumnFormat::Money, 80},
                {"jzlx", "收费类型", ColumnFormat::Text, 90},
                {"sbyj", "入住押金", ColumnFormat::Money, 80},
                {"yjfy", "入住租金", ColumnFormat::Money, 80}};
    case Check::StaleBill:
        return {{"fw_code", "房号", ColumnFormat::Text, 90},
                {"lxr", "客户名称", ColumnFormat::Text, 90},
                {"thismonth", "抄表月份", ColumnFormat::Text, 80},
                {"zjyxq", "现租金有效期", ColumnFormat::Date, 100},
                {"jzlx", "收费类型", ColumnFormat::Text, 80},
                {"fwzj", "房屋租金", ColumnFormat::Money, 80},
                {"ysje", "应收金额", ColumnFormat::Money, 80}};
    case Check::DepositTotal: {
        QList<GridColumn> columns{{"fw_code", "房号", ColumnFormat::Text, 90},
                                  {"zkhname", "主要客户", ColumnFormat::Text, 90},
                                  {"hth", "合同号", ColumnFormat::Text, 80},
                                  {"sbyj", "入住押金", ColumnFormat::Money, 80}};
        // i = 0 gives field "yj1" with caption depositName(names, 0), and so on up to i = 3, which
        // gives "yj4" with depositName(names, 3).
        for (int i = 0; i < 4; ++i)
            columns.append({QStringLiteral("yj%1").arg(i + 1), depositName(names, i),
                            ColumnFormat::Money, 80});
        return columns;
    }
    }
    return {};
}

// Adds a captioned, named button to a row. The caption is read as UTF-8. autoDefault is off so
// that Enter in the dialog does not press the button.
QPushButton* button(QWidget* parent, QBoxLayout* row, const QString& name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// The tab's own title: the check's caption up to its explanation.
QString tabTitle(Check check) {
    // Example: a caption "A：(note)" is cut at '(' to "A：" and then loses the full-width colon,
    // giving "A". If there is no '(', indexOf returns -1 and left(-1) keeps the whole caption.
    QString title = consistency::caption(check);
    title = title.left(title.indexOf(QLatin1Char('(')));
    if (title.endsWith(QStringLiteral("：")))
        title.chop(1);
    return title;
}

} // namespace

// Each check's Tab is created just before its page is built, because buildTab reaches its widgets
// through tab(check). The tabs are added in kChecks order.
TfrmCwfx::TfrmCwfx(TDM& dm, Prompt& prompt, OpenJournal journal, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), journal_(std::move(journal)) {
    setObjectName(QStringLiteral("TfrmCwfx"));
    setWindowTitle(consistency::kTitle);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    connect(button(this, top, QStringLiteral("btnScan"), "开始全面扫描"), &QPushButton::clicked,
            this, &TfrmCwfx::scan);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setValue(0);
    top->addWidget(progress_, 1);
    layout->addLayout(top);
    pages_ = new QTabWidget(this);
    for (Check check : consistency::kChecks) {
        tabs_[static_cast<size_t>(check)] = std::make_unique<Tab>();
        pages_->addTab(buildTab(check), tabTitle(check));
    }
    layout->addWidget(pages_, 1);
    // Nothing is checked before the operator starts a scan: empty lists.
    for (Check check : consistency::kChecks)
        reload(check, false);
}

TfrmCwfx::~TfrmCwfx() = default;

// Dereferences without a check, so it is valid only for checks whose Tab the constructor created.
TfrmCwfx::Tab& TfrmCwfx::tab(Check check) {
    return *tabs_[static_cast<size_t>(check)];
}

// The window lives on the stack, runs modally through execCentred and is destroyed when that
// returns.
void TfrmCwfx::open(TDM& dm, Prompt& prompt, OpenJournal journal, QWidget* parent) {
    TfrmCwfx window(dm, prompt, std::move(journal), parent);
    execCentred(window, parent);
}

QWidget* TfrmCwfx::buildTab(Check check) {
    // n is the check's index plus one, so object names read "grid1", "btnEdit1" and so on. The
    // first check gets suffix 1.
    const int n = static_cast<int>(check) + 1;
    const auto named = [n](const char* what) { return QStringLiteral("%1%2").arg(what).arg(n); };
    auto* page = new QWidget(pages_);
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QLabel(consistency::caption(check), page);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    Tab& t = tab(check);
    t.grid = new DataGrid(page);
    t.grid->setObjectName(named("grid"));
    t.model = new QueryModel(t.grid);
    t.grid->setModel(t.model);
    const QList<GridColumn> columns = columnsOf(check, dm_.settings().fields);
    t.grid->setColumns(columns);
    // The footer counts rows on the first column's field.
    t.grid->setFooterCount(columns.first().field);
    t.grid->setMinimumSize(720, 320);
    layout->addWidget(t.grid, 1);

    // Only listed: a tenancy's deposits are mended in the check-in correction.
    if (check == Check::DepositTotal)
        return page;
    auto* row = new QHBoxLayout;
    t.form = new RecordForm(page);
    t.form->addBrowse(t.grid);
    if (check == Check::StaleBill) {
        // Deletes the current stale bill. It stops with a warning if there is no current row, and
        // stops silently if the operator declines the confirmation. Otherwise it passes the row's
        // id, with the session and clock, to deleteStaleBill.
        connect(button(page, row, named("btnDelete"), "删除"), &QPushButton::clicked, this,
                [this, &t] {
                    const int r = t.grid->currentSourceRow();
                    if (r < 0)
                        return prompt_.warning(kNothingToDelete);
                    if (!prompt_.ask(QStringLiteral("是否要删除?")))
                        return;
                    const Outcome o =
                        consistency::deleteStaleBill(*dm_.db(), dm_.session(), dm_.clock(),
                                                     t.model->row(r).integer(QStringLiteral("id")));
                    if (!o)
                        prompt_.warning(o.message);
                    // The list reloads even after a failed delete, once the failure message has
                    // been shown.
                    reload(Check::StaleBill);
                });
        row->addStretch(1);
        layout->addLayout(row);
        return page;
    }
    // PaidUntil edits a date. NoBuilding and Cycle share a combo box, captioned for a building or
    // a charge type.
    if (check == Check::PaidUntil) {
        row->addWidget(new QLabel(QStringLiteral("现在租金有效期："), page));
        t.date = new DateEdit(dm_.clock(), page);
        t.date->setObjectName(QStringLiteral("dtPaidUntil"));
        row->addWidget(t.date);
        t.form->addInput(t.date);
    } else {
        row->addWidget(new QLabel(check == Check::NoBuilding ? QStringLiteral("楼栋号：")
                                                             : QStringLiteral("收费类型："),
                                  page));
        t.choice = new QComboBox(page);
        t.choice->setObjectName(named("cmbChoice"));
        t.choice->setMinimumWidth(140);
        row->addWidget(t.choice);
        t.form->addInput(t.choice);
    }
    QPushButton* edit = button(page, row, named("btnEdit"), "编辑");
    QPushButton* save = button(page, row, named("btnSave"), "保存");
    QPushButton* cancel = button(page, row, named("btnCancel"), "取消");
    t.form->addBrowse(edit);
    t.form->addInput(save);
    t.form->addInput(cancel);
    t.form->setCancelButton(cancel);
    // Fills the input from the current row before entering edit mode. The date comes from zjyxq.
    // The combo gets the cycle choices for Cycle; for NoBuilding it gets the expand4 values of
    // baseinfo rows with flag=16, sorted.
    connect(edit, &QPushButton::clicked, this, [this, check, &t] {
        const int r = t.grid->currentSourceRow();
        if (r < 0)
            return prompt_.warning(kNothingToEdit);
        const Row current = t.model->row(r);
        if (t.date)
            t.date->setValue(current.date(QStringLiteral("zjyxq")));
        if (t.choice) {
            // Cleared first so that repeated edits do not pile up duplicate items.
            t.choice->clear();
            if (check == Check::Cycle) {
                t.choice->addItems(consistency::cycleChoices());
            } else {
                for (const Row& b : dm_.db()->select(QStringLiteral(
                         "select expand4 from baseinfo where flag=16 order by expand4")))
                    t.choice->addItem(b.text(0));
            }
            // Preselects the row's jzlx or expand7 value. On a non-editable combo a value not in
            // the list leaves the selection where clear and add put it.
            t.choice->setCurrentText(current.text(
                check == Check::Cycle ? QStringLiteral("jzlx") : QStringLiteral("expand7")));
        }
        t.form->enterEdit();
    });
    connect(save, &QPushButton::clicked, this, [this, check, &t] {
        // The id is read from whatever row is current when Save is pressed.
        const qint64 id = t.model->row(t.grid->currentSourceRow()).integer(QStringLiteral("id"));
        Outcome o;
        // Only the three editable checks reach this handler, so the final branch handles Cycle.
        if (check == Check::PaidUntil)
            o = consistency::savePaidUntil(*dm_.db(), id, t.date->value());
        else if (check == Check::NoBuilding)
            o = consistency::saveBuilding(*dm_.db(), id, t.choice->currentText());
        else
            o = consistency::saveCycle(*dm_.db(), id, t.choice->currentText());
        // On failure the form stays in edit mode so the operator can correct the input. On success
        // it leaves edit mode and the list is reread.
        if (!o)
            return prompt_.warning(o.message);
        t.form->leaveEdit();
        reload(check);
    });
    connect(cancel, &QPushButton::clicked, this, [&t] { t.form->leaveEdit(); });
    if (check == Check::PaidUntil) {
        QPushButton* view = button(page, row, QStringLiteral("btnView1"), "查看情况");
        t.form->addBrowse(view);
        // Requires the session right "isby7", then a current row. It hands the row's code and
        // zkhname to the journal opener, and does nothing if no opener was given.
        connect(view, &QPushButton::clicked, this, [this, &t] {
            if (!dm_.session().has(QStringLiteral("isby7")))
                return prompt_.warning(QStringLiteral("你没有对帐审核权力，不能进行操作！"));
            const int r = t.grid->currentSourceRow();
            if (r < 0)
                return prompt_.warning(kNothingToView);
            const Row current = t.model->row(r);
            if (journal_)
                journal_(current.text(QStringLiteral("code")),
                         current.text(QStringLiteral("zkhname")));
        });
    }
    row->addStretch(1);
    layout->addLayout(row);
    return page;
}

void TfrmCwfx::reload(Check check, bool rows) {
    // With rows false, the check's SQL is wrapped so the grid gets the query's columns but no
    // rows. For example, "select a from x" becomes "select * from (select a from x) t where 0=1".
    // The bound values are passed either way.
    const consistency::Query q = consistency::list(*dm_.db(), check);
    const QString sql =
        rows ? q.sql : QStringLiteral("select * from (") + q.sql + QStringLiteral(") t where 0=1");
    Tab& t = tab(check);
    reloadGrid(*t.grid, *t.model, *dm_.db(), prompt_, sql, q.values);
}

void TfrmCwfx::scan() {
    try {
        // The range is at least 0..1, so a total of 0 does not give QProgressBar the 0..0 range
        // that shows as busy. processEvents with user input excluded repaints the bar without
        // letting the operator click during the scan.
        consistency::scan(*dm_.db(), [this](int done, int total) {
            progress_->setRange(0, std::max(1, total));
            progress_->setValue(done);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const DbError& e) {
        // A database failure ends the scan early, and the failure is shown.
        prompt_.show(dbReadFailure(e));
    }
    // Lists reload and the finished notice appears even after a failed scan, showing whatever the
    // scan left behind.
    for (Check check : consistency::kChecks)
        reload(check);
    prompt_.info(consistency::kScanned);
}
