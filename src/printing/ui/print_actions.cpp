/*
 * Shows a prepared report in the preview dialog, or its error as a warning when preparing failed.
 * A generic print request and a baseinfo document go down the same path. showPreview proposes a
 * PDF file in the data folder's export/, named after the report with the current time, and then
 * runs the dialog modally.
 */
#include "print_actions.h"

#include "baseinfo_prints.h"
#include "clock.h"
#include "preview_window.h"
#include "prompt.h"
#include "report_builder.h"
#include "table_export.h"
#include "tdm.h"

#include <QDir>
#include <QFileInfo>

namespace {

void present(const TDM& tdm, const PreparedReport& prepared, Prompt& prompt, FileDialogs& files,
             QWidget* parent) {
    // A null report means the print failed; its error is shown and no dialog opens.
    if (!prepared.report) {
        prompt.warning(prepared.error);
        return;
    }
    showPreview(tdm, *prepared.report, prompt, files, parent);
}

} // namespace

void showPreview(const TDM& tdm, const Report& report, Prompt& prompt, FileDialogs& files,
                 QWidget* parent) {
    const QString pdfPath =
        exportFilePath(tdm.dataFolder(), report.name(), tdm.clock().now(), QStringLiteral("pdf"));
    // The export folder is made before the dialog opens, even when no PDF ends up being saved.
    QDir().mkpath(QFileInfo(pdfPath).absolutePath());
    TFrmPreView preview(report, prompt, files, pdfPath, parent);
    // exec blocks until the dialog closes, so the report and the stack dialog both stay alive for
    // as long as it is open.
    preview.exec();
}

void previewPrint(const TDM& tdm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                  const PrintRequest& request) {
    present(tdm, prepareReport(tdm, request), prompt, files, parent);
}

void printBaseinfoDocument(TDM& tdm, Prompt& prompt, FileDialogs& files, QWidget* parent, int flag,
                           qint64 id) {
    present(tdm, prepareBaseinfoReport(tdm, flag, id), prompt, files, parent);
}
