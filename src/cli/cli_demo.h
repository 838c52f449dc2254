#pragma once

#include <QString>

struct CliRun;

// luanqishe-cli demo: a new data folder filled with a realistic demo database
// (rooms, tenancies, bills, collections, …) through the program's own
// services, with a progress bar and a one-line summary.
int demoCommand(CliRun& run);
// Its lines in the help text.
QString demoUsage();
