#pragma once

#include <QString>

struct CliRun;

// luanqishe-cli checkin: the check-in window's inputs as options, the same
// service, the written tenancy printed as one JSON line.
int checkinCommand(CliRun& run);
// Its lines in the help text.
QString checkinUsage();
