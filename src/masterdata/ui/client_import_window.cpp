/*
 * Builds the bulk client import dialog and runs its two steps. readSheet() passes a chosen
 * spreadsheet to client_import::stage, which fills the staging rows that the grid lists: plcb rows
 * whose fw_id is null. checkAndSave() then passes those rows to client_import::save. staged_ gates
 * the second step: it is set when the window opens with staged rows already present or when
 * staging succeeds, and cleared after a successful save. Both steps report through progress() and
 * write their notes into the read-only memo.
 */
#include "client_import_window.h"

#include "client_import.h"
#include "data_grid.h"
#include "file_dialogs.h"
#include "modal.h"
#include "prompt.h"
#include "query_model.h"
#include "tdm.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmClient_dr::TfrmClient_dr(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files) {
    setObjectName(QStringLiteral("TfrmClient_dr"));
    setWindowTitle(QStringLiteral("客户资料批量导入"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    // autoDefault is off so that pressing Enter in the dialog does not start an import or a save.
    auto button = [this, buttons](const char* name, const char* caption,
                                  void (TfrmClient_dr::*slot)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button("btnRead", "导入客户资料", &TfrmClient_dr::readSheet);
    button("btnSave", "审核并保存", &TfrmClient_dr::checkAndSave);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* middle = new QHBoxLayout;
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    // The column keys are the three plcb columns that showStaged() selects.
    grid_->setColumns({{"glc", "客户名称", ColumnFormat::Text, 100},
                       {"fw_code", "联系电话", ColumnFormat::Text, 110},
                       {"zkhname", "身份证号", ColumnFormat::Text, 170}});
    grid_->setFooterCount(QStringLiteral("glc"));
    grid_->setMinimumSize(420, 360);
    grid_->view()->horizontalHeader()->setStretchLastSection(true);
    middle->addWidget(grid_, 1);
    auto* result = new QGroupBox(QStringLiteral("处理结果"), this);
    auto* resultLayout = new QVBoxLayout(result);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("memo"));
    memo_->setReadOnly(true);
    memo_->setMinimumWidth(300);
    resultLayout->addWidget(memo_);
    middle->addWidget(result);
    layout->addLayout(middle, 1);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progress"));
    // kLastRow is only the starting range; progress() resets the maximum to each step's own total.
    bar_->setRange(0, client_import::kLastRow);
    bar_->setValue(0);
    layout->addWidget(bar_);
    // Rows staged earlier and not saved yet can be saved now.
    showStaged();
    staged_ = model_->rowCount() > 0;
}

// The maximum is kept at least 1 because a QProgressBar whose range is 0 to 0 shows a busy
// indicator. Events are processed every 50 rows (done 50, 100, ...) with user input excluded, so
// the window repaints but no button can start another step partway through.
void TfrmClient_dr::progress(int done, int total) {
    bar_->setMaximum(std::max(total, 1));
    bar_->setValue(done);
    // Keeps the window painting through a long sheet.
    if (done % 50 == 0)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Ordering by rowid lists the staged rows in the order they were inserted.
void TfrmClient_dr::showStaged() {
    loadQuery(*dm_.db(), *model_,
              QStringLiteral("select glc, fw_code, zkhname from plcb where fw_id is null "
                             "order by rowid"),
              {});
}

// An empty path means the file dialog was cancelled, and nothing changes. staged_ follows the
// outcome of this stage, so a failed read blocks saving even while older staged rows are still
// listed.
void TfrmClient_dr::readSheet() {
    const QString path =
        files_.openFile(QStringLiteral("请选择EXCEL数据表格"),
                        QStringLiteral("电子表格 (*.xlsx *.xls *.csv)"), dm_.dataFolder());
    if (path.isEmpty())
        return;
    memo_->clear();
    const client_import::StageResult result = client_import::stage(
        *dm_.db(), path, [this](int done, int total) { progress(done, total); });
    showStaged();
    staged_ = result.outcome.ok;
    for (const QString& note : result.notes)
        memo_->appendPlainText(note);
    prompt_.show(result.outcome);
}

// Returns silently when nothing is staged. If the save fails, staged_ stays set so the user can
// try again after reading the memo. If it succeeds, the grid is reloaded from the staging rows.
void TfrmClient_dr::checkAndSave() {
    if (!staged_)
        return;
    memo_->clear();
    const client_import::SaveResult result =
        client_import::save(*dm_.db(), dm_.session(), dm_.clock(), dm_.settings().cs.comp,
                            [this](int done, int total) { progress(done, total); });
    for (const QString& line : result.memo)
        memo_->appendPlainText(line);
    if (result.outcome.ok) {
        staged_ = false;
        showStaged();
    }
    prompt_.show(result.outcome);
}

// The dialog lives on the stack, so it is destroyed when execCentred returns.
void TfrmClient_dr::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent) {
    TfrmClient_dr window(dm, prompt, files, parent);
    execCentred(window, parent);
}
