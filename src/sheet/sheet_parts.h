#pragma once

#include "sheet_reader.h"

#include <QByteArray>

// The readers of each file kind behind readFirstSheet.
namespace sheet::detail {

Sheet readXlsx(const QString& path, const Limits& limits);
Sheet readXls(const QString& path, const Limits& limits);
Sheet readCsv(const QByteArray& bytes, const Limits& limits);

// Checks the central directory of a zip file: every part's declared size and
// ratio, and their total. Error::None when it is safe to inflate.
Error checkZip(const QString& path, const Limits& limits, QString& detail);

// Adds a cell's text to the row, cutting it to the limit.
void putCell(Sheet& sheet, QStringList& row, int column, QString text, const Limits& limits);
// The shortest text that reads back as the number.
QString numberText(double value);

} // namespace sheet::detail
