/*
 * Helpers shared by the sheet readers: putting a cell into a row within the limits, and the text
 * of a number.
 */
#include "sheet_parts.h"

namespace sheet::detail {

// Columns at or past maxColumns are dropped without setting a flag; cutting the text sets
// cellsCut. A row of size 1 given column 3 is padded with two empty strings before the text goes
// in at index 3.
void putCell(Sheet& sheet, QStringList& row, int column, QString text, const Limits& limits) {
    if (column >= limits.maxColumns)
        return;
    if (text.size() > limits.maxCellChars) {
        text.truncate(limits.maxCellChars);
        sheet.cellsCut = true;
    }
    while (row.size() < column)
        row.append(QString());
    if (row.size() == column)
        row.append(text);
    else
        row[column] = text;
}

QString numberText(double value) {
    // With 15 significant digits, 0.1 + 0.2 prints as "0.3" and 1e20 as "1e+20".
    return QString::number(value, 'g', 15);
}

} // namespace sheet::detail
