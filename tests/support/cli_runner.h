#pragma once

#include <QString>
#include <QStringList>

// luanqishe-cli run inside the test's process: its exit code and what it
// wrote on each stream.
struct CliResult {
    int code;
    QString out;
    QString err;
};
CliResult runCliCaptured(const QStringList& args);
