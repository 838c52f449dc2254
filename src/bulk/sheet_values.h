#pragma once

#include <QDate>
#include <QString>

// Cell texts of an imported sheet read as values.
namespace sheet_values {

// A date as typed (2024-01-05, 2024-1-5, 2024/1/5, 20240105) or as a
// spreadsheet keeps it (days since 1899-12-30); invalid when it is neither.
QDate dateOf(const QString& cell);

} // namespace sheet_values
