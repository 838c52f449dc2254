/*
 * Asks for confirmation, then runs data_tidy::run behind a small dialog with one bar for the stage
 * and one for the rows within it. When the run ends it hides the dialog and reports the outcome as
 * information or as a warning. The dialog is shown without exec, so the callback's processEvents
 * does the repainting.
 */
#include "data_tidy_dialog.h"

#include "data_tidy.h"
#include "prompt.h"
#include "tdm.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

void runDataTidy(TDM& dm, Prompt& prompt, QWidget* parent) {
    if (!prompt.ask(data_tidy::kQuestion))
        return;
    QDialog progress(parent);
    progress.setObjectName(QStringLiteral("dlgTidy"));
    progress.setWindowTitle(QStringLiteral("数据整理"));
    auto* layout = new QVBoxLayout(&progress);
    layout->addWidget(new QLabel(QStringLiteral("数据整理"), &progress));
    auto* stages = new QProgressBar(&progress);
    stages->setObjectName(QStringLiteral("progressStage"));
    stages->setRange(0, data_tidy::kStages);
    auto* rows = new QProgressBar(&progress);
    rows->setObjectName(QStringLiteral("progressRows"));
    layout->addWidget(stages);
    layout->addWidget(rows);
    progress.resize(420, progress.sizeHint().height());
    progress.show();
    const data_tidy::Tidied tidied =
        data_tidy::run(*dm.db(), [stages, rows](int stage, int done, int total) {
            stages->setValue(stage);
            // The row bar's range is at least 0..1, so a stage with no rows does not show as busy.
            rows->setRange(0, std::max(1, total));
            rows->setValue(done);
            // Excludes user input so the operator cannot act on the window while the tidy runs.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    progress.hide();
    if (tidied.outcome)
        prompt.info(tidied.outcome.message);
    else
        prompt.warning(tidied.outcome.message);
}
