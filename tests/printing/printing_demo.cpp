// Writes the three slips of the generic editor as PDFs and a picture of the
// preview window into OUTDIR, to look at them as a user would:
//   xvfb-run -a printing_demo OUTDIR
#include "baseinfo_prints.h"
#include "preview_window.h"
#include "print_fixture.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompt.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: printing_demo OUTDIR\n");
        return 2;
    }
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));

    PrintData print;
    const std::vector<std::pair<QString, QVariantMap>> slips = {
        {"Deposit", depositSlip()}, {"Other", incomeSlip()}, {"Other1", expenseSlip()}};
    std::unique_ptr<Report> deposit;
    for (const auto& [name, row] : slips) {
        PreparedReport r =
            prepareBaseinfoReport(print.tdm, row.value("flag").toInt(), print.addBaseinfo(row));
        if (!r.report) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(r.error));
            return 1;
        }
        r.report->savePdf(out.filePath(name + ".pdf"));
        if (name == "Deposit")
            deposit = std::move(r.report);
    }

    ScriptedPrompt prompt;
    ScriptedFileDialogs files;
    TFrmPreView window(*deposit, prompt, files, out.filePath("Deposit.pdf"));
    window.show();
    QTimer::singleShot(500, &window, [&] {
        window.grab().save(out.filePath("preview.png"));
        QApplication::quit();
    });
    return QApplication::exec();
}
