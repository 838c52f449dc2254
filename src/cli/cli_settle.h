#pragma once

#include <QString>

struct CliRun;

// luanqishe-cli settle: the monthly settlement ("每月结算") of one room, or of
// every rented room of a building in one transaction; each written bill is
// printed as one JSON line.
int settleCommand(CliRun& run);
// Its lines in the help text.
QString settleUsage();
