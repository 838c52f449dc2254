#pragma once

#include <QString>

struct CliRun;

// luanqishe-cli room add|edit|list: the room form "房屋信息" — a new room, a
// room's boxes changed, the list — through the room records of the window;
// prints the written row, or the rows listed, as JSON lines.
int roomCommand(CliRun& run);
QString roomUsage();
