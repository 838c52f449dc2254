#pragma once

#include <QString>

struct CliRun;

// "journal": the financial journal of a period, the window's service.
QString journalUsage();
int journalCommand(CliRun& run);
