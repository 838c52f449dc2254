/*
 * Dialog that hands out a template, imports a filled sheet into staged rows, and checks and saves
 * them. The grid always shows what staged_ holds. Each action replaces staged_ with what its
 * base_import call returned, then calls showStaged, which reloads the grid from a query built on
 * staged_. Long steps report through step, which moves the progress bar and lets the window
 * repaint without taking clicks. A save lists its refused lines in the result box.
 */
#include "base_import_window.h"

#include "band_header.h"
#include "clock.h"
#include "data_grid.h"
#include "file_dialogs.h"
#include "grid_export.h"
#include "grid_reload.h"
#include "modal.h"
#include "prompt.h"
#include "query_model.h"
#include "table_export.h"
#include "tdm.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// The band header is built from the same column list as setupGrid, so each caption sits under the
// band its band index names.
TfrmPldr::TfrmPldr(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files) {
    setObjectName(QStringLiteral("TfrmPldr"));
    setWindowTitle(base_import::kTitle);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    setupGrid();
    QList<BandHeader::Band> bands;
    const std::vector<base_import::Column> columns = base_import::columns(dm_.settings().fields);
    // All bands are created first, in bandCaptions order, so every column's band index must be
    // below their count.
    for (const QString& caption : base_import::bandCaptions())
        bands.append({caption, {}});
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        bands[columns[static_cast<size_t>(c)].band].columns.append(
            columns[static_cast<size_t>(c)].caption);
    auto* bandRow = new BandHeader(grid_->view(), bands, this);
    bandRow->setObjectName(QStringLiteral("bands"));
    // The grid's own header has no height before its first query.
    bandRow->setMinimumHeight(fontMetrics().height() + 10);
    layout->addWidget(bandRow);
    layout->setSpacing(0);
    layout->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 8);
    // Buttons are not auto-default, so pressing Enter in the dialog does not start an import or
    // save.
    const auto addButton = [this, buttons](const char* name, const QString& caption,
                                           void (TfrmPldr::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    addButton("btnTemplate", QStringLiteral("打开并另存快速创建基础资料的Excel模板"),
              &TfrmPldr::writeTemplate);
    addButton("btnImport", QStringLiteral("导入资料"), &TfrmPldr::importSheet);
    addButton("btnSave", QStringLiteral("审核并保存"), &TfrmPldr::save);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    // The bar starts scaled to the 3000-row sheet limit; step rescales it to each run's own total.
    progress_->setRange(0, base_import::kLastSheetRow);
    progress_->setValue(0);
    layout->addWidget(progress_);
    auto* box = new QGroupBox(QStringLiteral("处理结果"), this);
    auto* inner = new QVBoxLayout(box);
    memo_ = new QPlainTextEdit(box);
    memo_->setObjectName(QStringLiteral("memResults"));
    memo_->setReadOnly(true);
    memo_->setMaximumHeight(140);
    inner->addWidget(memo_);
    layout->addWidget(box);
    // At opening staged_ is still its default, so the grid shows an empty staging.
    showStaged();
}

void TfrmPldr::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent) {
    // The dialog lives on the stack and is destroyed when open returns.
    TfrmPldr window(dm, prompt, files, parent);
    execCentred(window, parent);
}

void TfrmPldr::setupGrid() {
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    QList<GridColumn> shown;
    for (const base_import::Column& c : base_import::columns(dm_.settings().fields)) {
        const ColumnFormat format =
            c.kind == base_import::Column::Kind::Date ? ColumnFormat::Date : ColumnFormat::Text;
        // Date columns and expand2/expand4 get width 120; every other column gets 86.
        const bool wide = c.kind == base_import::Column::Kind::Date ||
                          c.field == QLatin1String("expand2") ||
                          c.field == QLatin1String("expand4");
        shown.append({c.field, c.caption, format, wide ? 120 : 86});
    }
    // glc is appended after the configured columns; showStaged hides it again after each load.
    shown.append({QStringLiteral("glc"), QStringLiteral("管理处"), ColumnFormat::Text, 80});
    grid_->setColumns(shown);
    grid_->setFooterCount(QStringLiteral("expand7"), QStringLiteral("房间数："));
    grid_->setFooterCount(QStringLiteral("code"), QString());
    grid_->setMinimumSize(1100, 380);
}

void TfrmPldr::showStaged() {
    const base_import::Query q = base_import::stagedQuery(staged_);
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, q.sql, q.values);
    // The columns are bound to the query's columns on each load.
    grid_->setColumnShown(QStringLiteral("glc"), false);
}

void TfrmPldr::step(int done, int total) {
    // std::max(1, total) keeps the range non-empty when total is 0; QProgressBar shows a busy bar
    // when minimum equals maximum.
    progress_->setRange(0, std::max(1, total));
    progress_->setValue(done);
    // Only non-input events are processed, so the window repaints mid-run, but clicks cannot start
    // another action.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmPldr::writeTemplate() {
    const QString path =
        exportFilePath(dm_.dataFolder(), QStringLiteral("快速创建基础资料模板"), dm_.clock().now());
    const base_import::Template made =
        base_import::writeTemplate(*dm_.db(), dm_.clock(), dm_.settings().fields, path);
    // staged_ is taken before the outcome is checked, so whatever the template step staged is
    // shown even when it failed.
    staged_ = made.staged;
    showStaged();
    if (!made.outcome) {
        prompt_.warning(made.outcome.message);
        return;
    }
    if (!openWithDesktop(path))
        prompt_.warning(exportedButNotOpened(path));
}

void TfrmPldr::importSheet() {
    // The bar and the staging are cleared before the file is chosen, so a cancelled choice leaves
    // an empty grid.
    progress_->setRange(0, base_import::kLastSheetRow);
    progress_->setValue(0);
    staged_ = {};
    showStaged();
    const QString path = files_.openFile(
        QStringLiteral("导入资料"), QStringLiteral("表格文件 (*.xlsx *.xls *.csv);;所有文件 (*)"),
        dm_.dataFolder());
    if (path.isEmpty()) {
        prompt_.warning(base_import::kChooseSheet);
        return;
    }
    const base_import::Imported imported =
        base_import::importSheet(*dm_.db(), path, [this](int d, int t) { step(d, t); });
    // The staging returned by a failed import is shown as well, before its message.
    staged_ = imported.staged;
    showStaged();
    if (!imported.outcome) {
        prompt_.warning(imported.outcome.message);
        return;
    }
    // A date error and the notes are separate warnings, shown before the closing info.
    if (!imported.dateError.isEmpty())
        prompt_.warning(imported.dateError);
    if (!imported.notes.isEmpty())
        prompt_.warning(imported.notes.join(QLatin1Char('\n')));
    prompt_.info(imported.outcome.message);
}

void TfrmPldr::save() {
    // With nothing staged, save returns without a message.
    if (staged_.isEmpty())
        return;
    memo_->clear();
    // The region table is loaded only when it is still empty, so it is read at most once across
    // saves.
    if (dm_.regions().isEmpty())
        dm_.loadRegionTable();
    const base_import::Saved saved = base_import::save(
        *dm_.db(), dm_.clock(), dm_.regions(), staged_, [this](int d, int t) { step(d, t); });
    // The memo lines are shown even when the save fails.
    for (const QString& line : saved.memo)
        memo_->appendPlainText(line);
    if (!saved.outcome) {
        prompt_.warning(saved.outcome.message);
        return;
    }
    prompt_.info(saved.outcome.message);
}
