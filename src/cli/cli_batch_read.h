#pragma once

#include <QString>

struct CliRun;

QString batchReadUsage();
// luanqishe-cli batch-read list|import|process: the batch meter reading's
// three steps, the same services as its window.
int batchReadCommand(CliRun& run);
