#pragma once

#include <QString>

struct CliRun;

// luanqishe-cli building add: a building saved by the generic editor's page
// "房屋楼栋设置"; prints the written row.
int buildingCommand(CliRun& run);
QString buildingUsage();
