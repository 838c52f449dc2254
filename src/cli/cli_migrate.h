#pragma once

#include <QString>

struct CliRun;

// "migrate": the business data moved between a data folder and a PostgreSQL
// server, either way, with a check of every table at the end.
QString migrateUsage();
int migrateCommand(CliRun& run);
// Whether the command makes its data folder (a move from the server).
bool migrateMakesFolder(const CliRun& run);
