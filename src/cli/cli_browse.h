#pragma once

#include <QString>

struct CliRun;

// "browse": the browsing lists of a period, the windows' service.
QString browseUsage();
int browseCommand(CliRun& run);
