#pragma once

#include <QString>

struct CliRun;

QString scanUsage();
QString tidyUsage();
// luanqishe-cli scan: the full scan of the consistency window, then what each
// of its four checks lists.
int scanCommand(CliRun& run);
// luanqishe-cli tidy: the console's data tidy, the rows each stage changed.
int tidyCommand(CliRun& run);
