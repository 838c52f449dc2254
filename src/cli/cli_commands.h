#pragma once

#include <QStringList>
#include <QTextStream>

// Runs one command of luanqishe-cli; returns the process exit code.
// Output goes to out, errors (one clear line) to err.
int runCli(const QStringList& args, QTextStream& out, QTextStream& err);
