/*
 * Dialog for batch meter reading. The year and month spin boxes pick the month that list fills the
 * work sheet for. The sheet can be exported from the grid, replaced by an imported spreadsheet,
 * trimmed line by line and processed into bills. Every action ends by reloading the grid from
 * sheetQuery, so the grid shows the table as it now stands, even after a failure. The result box
 * is filled from the kept file at opening and written back after each process run, so refused
 * lines outlast the window.
 */
#include "batch_reading_window.h"

#include "batch_reading.h"
#include "clock.h"
#include "data_grid.h"
#include "db_failure.h"
#include "file_dialogs.h"
#include "grid_export.h"
#include "grid_reload.h"
#include "modal.h"
#include "prompt.h"
#include "query_model.h"
#include "tdm.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Builds a button that is not auto-default from a UTF-8 caption, so Enter does not trigger it.
QPushButton* addButton(QWidget* parent, QBoxLayout* row, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

} // namespace

TfrmOperation2::TfrmOperation2(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files) {
    setObjectName(QStringLiteral("TfrmOperation2"));
    setWindowTitle(batch_reading::kTitle);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTop());
    auto* middle = new QHBoxLayout;
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    middle->addWidget(grid_, 1);
    auto* box = new QGroupBox(QStringLiteral("处理结果"), this);
    auto* inner = new QVBoxLayout(box);
    results_ = new QPlainTextEdit(box);
    results_->setObjectName(QStringLiteral("memResults"));
    results_->setReadOnly(true);
    results_->setMinimumWidth(260);
    inner->addWidget(results_);
    middle->addWidget(box);
    layout->addLayout(middle, 1);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setValue(0);
    layout->addWidget(progress_);
    // The grid is set up before the kept results are loaded and the first showSheet, which needs
    // its model.
    setupGrid();
    results_->setPlainText(batch_reading::keptResults(dm_.dataFolder()));
    showSheet();
}

void TfrmOperation2::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent) {
    TfrmOperation2 window(dm, prompt, files, parent);
    execCentred(window, parent);
}

QWidget* TfrmOperation2::buildTop() {
    auto* top = new QWidget(this);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    const QDate today = dm_.clock().today();
    year_ = new QSpinBox(top);
    year_->setObjectName(QStringLiteral("spnYear"));
    year_->setRange(2000, 2030);
    // A clock year outside 2000–2030 is clamped, so the spin box starts at 2000 or 2030.
    year_->setValue(std::clamp(today.year(), 2000, 2030));
    month_ = new QSpinBox(top);
    month_->setObjectName(QStringLiteral("spnMonth"));
    month_->setRange(1, 12);
    month_->setValue(today.month());
    row->addWidget(new QLabel(QStringLiteral("抄表年份："), top));
    row->addWidget(year_);
    row->addWidget(new QLabel(QStringLiteral("月份："), top));
    row->addWidget(month_);
    connect(addButton(top, row, "btnList", "查询抄表数据"), &QPushButton::clicked, this,
            &TfrmOperation2::list);
    connect(addButton(top, row, "btnExport", "导出抄表单"), &QPushButton::clicked, this,
            [this] { grid_->requestExport(); });
    connect(addButton(top, row, "btnImport", "导入抄表单"), &QPushButton::clicked, this,
            &TfrmOperation2::importSheet);
    connect(addButton(top, row, "btnProcess", "审核并计算费用"), &QPushButton::clicked, this,
            &TfrmOperation2::process);
    row->addStretch(1);
    return top;
}

void TfrmOperation2::setupGrid() {
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    QList<GridColumn> columns;
    for (const batch_reading::SheetColumn& c : batch_reading::sheetColumns(dm_.settings().fields)) {
        ColumnFormat format = ColumnFormat::Number;
        // startdate is a date, the month, room, name and glc columns are text, and every other
        // column is a number; widths are 78 for numbers, 90 for dates and 72 for text.
        if (c.field == QLatin1String("startdate"))
            format = ColumnFormat::Date;
        else if (c.field == QLatin1String("ts") || c.field == QLatin1String("fw_code") ||
                 c.field == QLatin1String("zkhname") || c.field == QLatin1String("glc"))
            format = ColumnFormat::Text;
        const int width = format == ColumnFormat::Number ? 78
                          : format == ColumnFormat::Date ? 90
                                                         : 72;
        columns.append({c.field, c.caption, format, width});
    }
    grid_->setColumns(columns);
    // The dbprice and mqprice columns are shown only when the login's isSdbl setting is on.
    const bool ratios = dm_.settings().login.isSdbl;
    grid_->setColumnShown(QStringLiteral("dbprice"), ratios);
    grid_->setColumnShown(QStringLiteral("mqprice"), ratios);
    grid_->setFooterCount(QStringLiteral("fw_code"));
    grid_->setMinimumSize(960, 380);
    // The grid's context menu offers single-line deletion.
    auto* menu = new QMenu(this);
    QAction* remove = menu->addAction(QStringLiteral("单个删除"));
    remove->setObjectName(QStringLiteral("actDelete"));
    connect(remove, &QAction::triggered, this, &TfrmOperation2::deleteLine);
    grid_->setPopupMenu(menu);
    connectGridExport(dm_, prompt_, *grid_, QStringLiteral("抄表单"));
}

void TfrmOperation2::showSheet() {
    const batch_reading::Query q = batch_reading::sheetQuery();
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, q.sql, q.values);
}

void TfrmOperation2::step(int done, int total) {
    progress_->setRange(0, std::max(1, total));
    progress_->setValue(done);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmOperation2::list() {
    // The month is yyyyMM with a zero-padded month: year 2024 and month 3 give "202403".
    const QString month =
        QStringLiteral("%1%2").arg(year_->value()).arg(month_->value(), 2, 10, QLatin1Char('0'));
    try {
        batch_reading::list(*dm_.db(), dm_.settings(), month, [this](int d, int t) { step(d, t); });
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    showSheet();
    prompt_.info(batch_reading::kListed);
}

void TfrmOperation2::importSheet() {
    const QString path =
        files_.openFile(QStringLiteral("导入抄表单"),
                        QStringLiteral("表格文件 (*.xlsx *.xls *.csv);;所有文件 (*)"));
    if (path.isEmpty()) {
        prompt_.warning(batch_reading::kChooseSheet);
        return;
    }
    const batch_reading::Imported imported =
        batch_reading::importSheet(*dm_.db(), path, [this](int d, int t) { step(d, t); });
    // The sheet is reloaded before the outcome is checked, so the grid also shows the table after
    // a failed import.
    showSheet();
    if (!imported.outcome) {
        prompt_.warning(imported.outcome.message);
        return;
    }
    // A successful import leaves the bar full, whatever total the last step reported.
    progress_->setValue(progress_->maximum());
    if (!imported.notes.isEmpty())
        prompt_.warning(imported.notes.join(QLatin1Char('\n')));
    prompt_.info(batch_reading::kImported);
}

void TfrmOperation2::process() {
    // The box is cleared first, so the kept file holds only this run's refused lines.
    results_->clear();
    const batch_reading::Processed done =
        batch_reading::process(*dm_.db(), dm_.session(), dm_.clock(), dm_.settings(),
                               [this](int d, int t) { step(d, t); });
    for (const QString& line : done.lines)
        results_->appendPlainText(line);
    // Kept before the outcome check, so refused lines are saved even when processing fails. The
    // bill count appended below is not part of the file.
    batch_reading::keepResults(dm_.dataFolder(), results_->toPlainText());
    if (!done.outcome) {
        prompt_.warning(done.outcome.message);
        return;
    }
    results_->appendPlainText(QStringLiteral("生成抄表单据 %1 张").arg(done.ids.size()));
    prompt_.info(done.outcome.message);
}

void TfrmOperation2::deleteLine() {
    // A negative row means there is no current line; nothing is deleted unless the question is
    // answered yes.
    const int row = grid_->currentSourceRow();
    if (row < 0 || !prompt_.ask(batch_reading::kDeleteQuestion))
        return;
    const Row line = model_->row(row);
    try {
        // A line is identified by its month (ts) and room code (fw_code).
        batch_reading::deleteLine(*dm_.db(), line.text(QStringLiteral("ts")),
                                  line.text(QStringLiteral("fw_code")));
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    showSheet();
}
