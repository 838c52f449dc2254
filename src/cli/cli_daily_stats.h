#pragma once

#include <QString>

struct CliRun;

// "daily-stats": the day's rent statistics written as on closing the program.
QString dailyStatsUsage();
int dailyStatsCommand(CliRun& run);
