/*
 * Turns the cells of a read sheet into plcb rows for the reading import. Each field is first
 * copied as its raw cell text. The eight readings are then replaced by numbers, the month and room
 * code are trimmed, and the pay day becomes an integer. The start date becomes a date; a pay day
 * or start date that cannot be read is left null.
 */
#include "batch_reading.h"

#include "sheet_reader.h"
#include "sheet_values.h"

#include <algorithm>
#include <cmath>

namespace batch_reading {

namespace {

// The columns a sheet row fills, in sheet order; the eight readings are
// columns 4 to 11.
const QStringList kSheetFields = {"ts",   "fw_code", "zkhname", "rsyl",     "rs",
                                  "lsyl", "ls",      "ydl",     "df",       "mqyl",
                                  "mq",   "glc",     "jfdate",  "startdate"};
// Index of the first reading in kSheetFields and in the sheet's columns: column 4 when counted
// from 1.
constexpr int kFirstReading = 3;
constexpr int kReadings = 8;

// A reading that is blank, not a number or not finite becomes 0: " 12.5 " gives 12.5 and "abc"
// gives 0.
double readingOf(const QString& cell) {
    bool ok = false;
    const double v = cell.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// A pay day that is not an integer becomes a null QVariant, so the row keeps no number for it.
QVariant paydayOf(const QString& cell) {
    bool ok = false;
    const int day = cell.trimmed().toInt(&ok);
    return ok ? QVariant(day) : QVariant();
}

} // namespace

std::vector<QVariantMap> stageRows(const sheet::Sheet& sheet) {
    std::vector<QVariantMap> rows;
    // Row 0 is the header, so r runs from 1 to at most 2999, which are sheet rows 2 to 3000; a
    // sheet of 50 rows stops at r 49.
    const int last = std::min<int>(kLastSheetRow, static_cast<int>(sheet.rows.size()));
    for (int r = 1; r < last; ++r) {
        // A row whose month cell is blank is not a line, even when its other cells are filled.
        if (sheet.cell(r, 0).trimmed().isEmpty())
            continue;
        QVariantMap row;
        for (int c = 0; c < kSheetFields.size(); ++c)
            row.insert(kSheetFields[c], sheet.cell(r, c));
        // These numbers overwrite the text copies the loop above put in for the reading columns.
        for (int c = kFirstReading; c < kFirstReading + kReadings; ++c)
            row.insert(kSheetFields[c], readingOf(sheet.cell(r, c)));
        row.insert(QStringLiteral("ts"), sheet.cell(r, 0).trimmed());
        row.insert(QStringLiteral("fw_code"), sheet.cell(r, 1).trimmed());
        row.insert(QStringLiteral("jfdate"), paydayOf(sheet.cell(r, 12)));
        const QDate start = sheet_values::dateOf(sheet.cell(r, 13));
        row.insert(QStringLiteral("startdate"), start.isValid() ? QVariant(start) : QVariant());
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace batch_reading
