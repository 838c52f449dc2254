#pragma once

#include <QString>

struct CliRun;

QString importBaseUsage();
// luanqishe-cli import-base FILE [--save]: the base-data sheet staged in drb
// and, with --save, checked and saved, the same services as its window.
int importBaseCommand(CliRun& run);
