/*
 * Maps sheet columns to drb fields by position and turns sheet rows into staged lines, with dates
 * parsed and a bad date ending the staging.
 */
#include "base_import.h"

#include "sheet_reader.h"
#include "sheet_values.h"

#include <algorithm>

namespace base_import {

namespace {

// The date cells and the words of their error message.
struct DateCell {
    int column;
    const char* what;
};
// Column numbers match the date columns of columns(); the words follow the room number in the
// error message.
constexpr DateCell kDateCells[] = {
    {9, "的租金有效期日期格式错误"}, {24, "的开始日期格式错误"}, {25, "的结束日期格式错误"}};

} // namespace

const QStringList& sheetFields() {
    static const QStringList fields = {
        "expand7",   "code",    "nbbm",    "name",     "expand2",  "expand4", "jzlx",   "jfdate",
        "yskye",     "zjyxq",   "expand5", "expand13", "expand14", "field1",  "field2", "field3",
        "field4",    "field5",  "field6",  "z1",       "z2",       "z3",      "z4",     "mj",
        "startdate", "enddate", "sbyj",    "yjfy",     "ysje",     "hj"};
    return fields;
}

Staging stageSheet(const sheet::Sheet& sheet) {
    const QStringList& fields = sheetFields();
    Staging staging;
    const int last = std::min<int>(kLastSheetRow, static_cast<int>(sheet.rows.size()));
    // Rows are read from kFirstSheetRow up to kLastSheetRow or the sheet's end; a row with an
    // empty building cell is skipped.
    for (int r = kFirstSheetRow - 1; r < last; ++r) {
        if (sheet.cell(r, 0).trimmed().isEmpty())
            continue;
        QVariantMap line;
        for (int c = 0; c < fields.size(); ++c)
            line.insert(fields[c], sheet.cell(r, c));
        for (const DateCell& d : kDateCells) {
            const QString cell = sheet.cell(r, d.column);
            const QDate date = sheet_values::dateOf(cell);
            // An empty date cell is stored as null; a non-empty one that does not parse returns at
            // once with the lines staged so far.
            if (!cell.trimmed().isEmpty() && !date.isValid()) {
                staging.error = QStringLiteral("房号：") + sheet.cell(r, 1).trimmed() +
                                QString::fromUtf8(d.what);
                return staging;
            }
            line.insert(fields[d.column], date.isValid() ? QVariant(date) : QVariant());
        }
        // glc repeats the building and myzj the rent.
        line.insert(QStringLiteral("glc"), line.value(QStringLiteral("expand7")));
        line.insert(QStringLiteral("myzj"), line.value(QStringLiteral("expand5")));
        staging.lines.push_back(std::move(line));
    }
    return staging;
}

} // namespace base_import
