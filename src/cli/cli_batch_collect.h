#pragma once

#include <QString>

struct CliRun;

// luanqishe-cli batch-collect: ticks the unpaid bills the filters (or the ids)
// select and collects them in full in one transaction, as the batch
// collection window does; each closed bill is printed as one JSON line.
int batchCollectCommand(CliRun& run);
// Its lines in the help text.
QString batchCollectUsage();
