#include "sheet_parts.h"

#include <freexl.h>
#include <memory>

namespace sheet::detail {

namespace {

struct CloseXls {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using XlsHandle = std::unique_ptr<const void, CloseXls>;

QString cellText(const FreeXL_CellValue& value) {
    switch (value.type) {
    case FREEXL_CELL_INT:
        // Integers print as plain decimals, while dates and times already arrive from freexl as
        // text.
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(value.value.text_value);
    default:
        return {};
    }
}

} // namespace

Sheet readXlsWithFreexl(const QString& path, const Limits& limits) {
    Sheet sheet;
    const void* raw = nullptr;
    const int opened = freexl_open(path.toLocal8Bit().constData(), &raw);
    // The handle is wrapped before the result is checked, so it is closed on every return path;
    // unique_ptr skips the deleter when raw stays null.
    XlsHandle handle(raw);
    if (opened != FREEXL_OK) {
        sheet.error = Error::NotSpreadsheet;
        sheet.detail = QStringLiteral("freexl_open: %1").arg(opened);
        return sheet;
    }
    unsigned int password = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED) {
        sheet.error = Error::Encrypted;
        return sheet;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(raw, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK) {
        sheet.error = Error::NotSpreadsheet;
        return sheet;
    }
    // The reported dimensions are capped by the limits: 12000 rows with maxRows 10000 reads 10000
    // and sets rowsCut.
    const unsigned int rowsRead = std::min<unsigned int>(rows, limits.maxRows);
    const unsigned short columnsRead = std::min<unsigned short>(columns, limits.maxColumns);
    sheet.rowsCut = rows > rowsRead;
    for (unsigned int r = 0; r < rowsRead; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < columnsRead; ++c) {
            FreeXL_CellValue value;
            // A cell whose fetch fails is never passed to putCell.
            if (freexl_get_cell_value(raw, r, c, &value) == FREEXL_OK)
                putCell(sheet, row, c, cellText(value), limits);
        }
        sheet.rows.push_back(row);
    }
    return sheet;
}

} // namespace sheet::detail
