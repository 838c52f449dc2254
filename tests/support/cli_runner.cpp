/*
 * Runs the command line in this process and captures both streams into strings, flushed before
 * returning.
 */
#include "cli_runner.h"

#include "cli_commands.h"

#include <QTextStream>

CliResult runCliCaptured(const QStringList& args) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = runCli(args, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}
