#pragma once

#include <QString>

struct CliRun;

// luanqishe-cli bulk-audit: the operator's audit mark on every money document
// of a range of days, as the bulk audit dialog writes it.
int bulkAuditCommand(CliRun& run);
QString bulkAuditUsage();
