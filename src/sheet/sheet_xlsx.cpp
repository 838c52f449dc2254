/*
 * Reads the first worksheet of an .xlsx with the orcus loader into a Sheet of text cells. The
 * workbook is loaded into an orcus document, and inline-string cells are gathered separately by
 * readInlineStrings. The two extents are merged to find the last row and column, and each cell
 * within the limits comes from the inline strings first, otherwise from cellText. Numbers whose
 * format code names a year or day become ISO dates. An exception from the loader turns the whole
 * result into NotSpreadsheet with its message.
 */
#include "sheet_parts.h"

#include <QDate>
#include <QRegularExpression>
#include <ixion/address.hpp>
#include <ixion/cell_access.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/spreadsheet/styles.hpp>

namespace ss = orcus::spreadsheet;

namespace sheet::detail {

namespace {

// Workbook dates count days from 1899-12-30.
const QDate kDayZero(1899, 12, 30);

// Goes from the cell's style to its number format id, then to that id's format code; empty when
// the style or the id has no entry.
QString formatCode(const ss::document& doc, std::size_t cellFormat) {
    const ss::styles& styles = doc.get_styles();
    const ss::cell_format_t* format = styles.get_cell_format(cellFormat);
    if (!format)
        return {};
    // The built-in date formats 14..22 have no code in the workbook.
    if (format->number_format >= 14 && format->number_format <= 22)
        return QStringLiteral("yyyy-mm-dd");
    // Linear scan of the format codes; the first with a matching identifier wins.
    for (std::size_t i = 0; i < styles.get_number_format_count(); ++i)
        if (const ss::number_format_t* number = styles.get_number_format(i);
            number && number->identifier == format->number_format)
            return QString::fromStdString(std::string(number->format_string));
    return {};
}

bool isDateFormat(QString code) {
    // Quoted literals and bracketed sections are dropped first, so "[Red]0.0" or "0.0\"d\"" do not
    // count as dates while "[$-409]d-mmm" keeps "d-mmm".
    code.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]")));
    code = code.toLower();
    // Any y or d left marks a date; a time-only code such as "hh:mm" does not.
    return code.contains(QLatin1Char('y')) || code.contains(QLatin1Char('d'));
}

QString numberCell(const ss::document& doc, int row, int column, double value) {
    // Only whole days are kept: the cast truncates toward zero, so 45000.75 becomes the date 45000
    // days after day zero and the time of day is lost.
    if (isDateFormat(formatCode(doc, doc.get_sheet(0)->get_cell_format(row, column))))
        if (const QDate day = kDayZero.addDays(static_cast<qint64>(value)); day.isValid())
            return day.toString(QStringLiteral("yyyy-MM-dd"));
    return numberText(value);
}

QString cellText(const ss::document& doc, int row, int column) {
    const ixion::cell_access cell =
        doc.get_model_context().get_cell_access(ixion::abs_address_t(0, row, column));
    // Any value type other than string, number or boolean reads as empty text.
    switch (cell.get_value_type()) {
    case ixion::cell_value_t::string:
        return QString::fromStdString(std::string(cell.get_string_value()));
    case ixion::cell_value_t::numeric:
        return numberCell(doc, row, column, cell.get_numeric_value());
    case ixion::cell_value_t::boolean:
        return cell.get_boolean_value() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return {};
    }
}

} // namespace

Sheet readXlsx(const QString& path, const Limits& limits) {
    Sheet sheet;
    try {
        // The document is sized to the full grid a worksheet can hold, 1048576 rows by 16384
        // columns.
        ss::document doc(ss::range_size_t{1048576, 16384});
        ss::import_factory factory(doc);
        orcus::orcus_xlsx loader(&factory);
        loader.read_file(path.toStdString());
        if (doc.get_sheet_count() == 0) {
            sheet.error = Error::NotSpreadsheet;
            return sheet;
        }
        // Inline strings are read from the package on their own and take precedence over whatever
        // the document holds for those cells.
        const InlineStrings inlineStrings = readInlineStrings(path, limits);
        const ixion::abs_range_t range = doc.get_sheet(0)->get_data_range();
        // An invalid range means the document found no data, but inline strings can still extend
        // the sheet: data ending at row index 4 with inline text at row index 8 gives lastRow 8
        // and nine rows.
        const int lastRow = std::max(range.valid() ? range.last.row : -1, inlineStrings.lastRow);
        const int lastColumn =
            std::max(range.valid() ? range.last.column : -1, inlineStrings.lastColumn);
        if (lastRow < 0)
            return sheet; // an empty sheet
        const int rows = std::min(lastRow + 1, limits.maxRows);
        const int columns = std::min(lastColumn + 1, limits.maxColumns);
        // The flag compares the full extent, so 10001 rows with maxRows 10000 reads 10000 rows and
        // sets rowsCut.
        sheet.rowsCut = lastRow + 1 > limits.maxRows;
        sheet.rows.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            QStringList row;
            for (int c = 0; c < columns; ++c) {
                if (const auto it = inlineStrings.cells.find({r, c});
                    it != inlineStrings.cells.end()) {
                    putCell(sheet, row, c, it->second, limits);
                    continue;
                }
                // A formula whose result cannot be had reads as empty.
                try {
                    // The catch sits around each cell, so one failing cell does not stop the rest
                    // of the sheet from being read.
                    putCell(sheet, row, c, cellText(doc, r, c), limits);
                } catch (const std::exception&) {
                    putCell(sheet, row, c, QString(), limits);
                }
            }
            sheet.rows.push_back(row);
        }
    } catch (const std::exception& e) {
        // The partly filled sheet is reset, so a failure returns no rows and no cut flags.
        sheet = Sheet();
        sheet.error = Error::NotSpreadsheet;
        sheet.detail = QString::fromUtf8(e.what());
    }
    return sheet;
}

} // namespace sheet::detail
