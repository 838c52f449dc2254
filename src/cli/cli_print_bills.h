#pragma once

#include <QString>
#include <QStringList>

struct CliRun;

// "print-bills": the batch charge sheets or notices into a PDF file, ticked
// and printed by the batch printing's services.
QString printBillsUsage();
int printBillsCommand(CliRun& run);

// Whether the arguments name a command that lays out pages (and so needs the
// GUI application object).
bool printsPages(const QStringList& args);
