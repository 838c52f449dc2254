#pragma once

#include <QString>

struct CliRun;

// "receivable": the receivable and received table of a day, the window's service.
QString receivableUsage();
int receivableCommand(CliRun& run);
