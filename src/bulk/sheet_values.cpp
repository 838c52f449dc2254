/*
 * Reads a cell's text as a date, trying the typed formats in turn and then a spreadsheet day
 * serial.
 */
#include "sheet_values.h"

namespace sheet_values {

QDate dateOf(const QString& cell) {
    const QString t = cell.trimmed();
    for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyyMMdd"})
        if (const QDate d = QDate::fromString(t, QLatin1String(format)); d.isValid())
            return d;
    bool ok = false;
    const int serial = t.toInt(&ok);
    // Serial 1 gives 1899-12-31; zero, negative or too-large serials give an invalid date.
    if (ok && serial > 0 && serial < 2958466)
        return QDate(1899, 12, 30).addDays(serial);
    return {};
}

} // namespace sheet_values
