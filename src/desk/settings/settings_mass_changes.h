#pragma once

#include "outcome.h"

#include <QString>
#include <functional>

class TDM;

// The two one-time changes of the basic-settings dialog. Each checks the
// data-operation right and writes in one transaction; a failure changes nothing.

// The question the window asks before applyLeadToAllRooms.
QString leadQuestion(const QString& leadText);

// Sets the reminder lead of every rented room and every current tenancy.
Outcome applyLeadToAllRooms(TDM& dm, const QString& leadText);

// done of total bills; called after each bill so the window can repaint.
using LateFeeProgress = std::function<void(int done, int total)>;

// Works out again the days overdue and the late fee of every paid bill that
// has a rent-period start, from the current tenancy of its room and client.
Outcome recomputeLateFees(TDM& dm, const LateFeeProgress& progress = {});
