#pragma once

#include <QString>

struct CliRun;

// luanqishe-cli client add|list: the client form "客户资料" — a new client
// saved as the form saves it, or the form's list — as JSON lines.
int clientCommand(CliRun& run);
QString clientUsage();
