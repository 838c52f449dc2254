#include "cli_commands.h"
#include "cli_print_bills.h"
#include "private_files.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

int main(int argc, char** argv) {
    createPrivateFilesFromNowOn();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Pages are laid out with fonts, which needs the GUI application; no
    // display is needed for that.
    std::unique_ptr<QCoreApplication> app;
    if (printsPages(args)) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    args = QCoreApplication::arguments();
    args.removeFirst();
    return runCli(args, out, err);
}
