#pragma once

#include "util/text_result.h"

#include <QStringList>

namespace report_templates {

// Where templates are looked for, first match wins: the data folder's report/
// (a landlord's own layouts), report/ beside the program, and the source
// tree's report/ (uninstalled builds and tests).
QStringList searchFolders(const QString& dataFolder);

// The file of the template `name` ("Deposit" -> report/Deposit.html). Fails
// for a name that is not a plain file name or that no folder holds.
util::TextResult find(const QStringList& folders, const QString& name);

} // namespace report_templates
