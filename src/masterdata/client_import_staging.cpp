/*
 * Picks the client rows out of a read sheet: rows 2 to 1000, three columns, trimmed, and only
 * where the name is not empty.
 */
#include "client_import.h"

#include "sheet_reader.h"

#include <algorithm>

namespace client_import {

std::vector<StagedRow> stageRows(const sheet::Sheet& sheet) {
    std::vector<StagedRow> rows;
    const int last = std::min<int>(kLastRow, static_cast<int>(sheet.rows.size()));
    // Zero-based, so starting at kFirstRow - 1 skips the header row.
    for (int row = kFirstRow - 1; row < last; ++row) {
        const QString name = sheet.cell(row, 0).trimmed();
        if (!name.isEmpty())
            rows.push_back({name, sheet.cell(row, 1).trimmed(), sheet.cell(row, 2).trimmed()});
    }
    return rows;
}

} // namespace client_import
