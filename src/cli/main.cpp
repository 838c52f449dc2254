#include "cli_commands.h"
#include "private_files.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    createPrivateFilesFromNowOn();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return runCli(args, out, err);
}
