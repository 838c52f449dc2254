#pragma once

#include <QString>

struct CliRun;

QString smsNoticesUsage();
// luanqishe-cli sms-notices: the charge notice of each unpaid bill (of a
// building, of rooms whose code contains a text), listed with --dry-run or
// sent through the gateway of login.ini and recorded as the window does.
int smsNoticesCommand(CliRun& run);
