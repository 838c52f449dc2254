/*
 * Reads the first sheet of an xlsx workbook through orcus into a spreadsheet document. It exposes
 * each cell's type, value and number-format code. Loading happens once, in the constructor. Any
 * exception, or a workbook with no sheet, is kept as the error; after that both counts are 0 and
 * every cell comes back Empty.
 */
#include "xlsx_reader.h"

#include <ixion/address.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/spreadsheet/styles.hpp>

namespace ss = orcus::spreadsheet;

XlsxSheet::XlsxSheet(const QString& path)
    : document_(std::make_unique<ss::document>(ss::range_size_t{1048576, 16384})) {
    try {
        ss::import_factory factory(*document_);
        orcus::orcus_xlsx loader(&factory);
        loader.read_file(path.toStdString());
        if (document_->get_sheet_count() == 0)
            error_ = QStringLiteral("no sheet");
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
    }
}

XlsxSheet::~XlsxSheet() = default;

int XlsxSheet::rowCount() const {
    // The data range's last row is zero-based, so data ending at row index 9 gives 10. Counting
    // starts at row 0, so empty leading rows are included.
    return ok() ? document_->get_sheet(0)->get_data_range().last.row + 1 : 0;
}

int XlsxSheet::columnCount() const {
    return ok() ? document_->get_sheet(0)->get_data_range().last.column + 1 : 0;
}

// A cell format names its number format by the workbook's identifier (164 ...).
QString XlsxSheet::numberFormat(std::size_t cellFormat) const {
    const ss::styles& styles = document_->get_styles();
    const ss::cell_format_t* format = styles.get_cell_format(cellFormat);
    if (!format)
        return {};
    // Searches linearly for the number format whose identifier equals the cell format's. If none
    // matches, the code is empty.
    for (std::size_t i = 0; i < styles.get_number_format_count(); ++i)
        if (const ss::number_format_t* number = styles.get_number_format(i);
            number && number->identifier == format->number_format)
            return QString::fromStdString(std::string(number->format_string));
    return {};
}

XlsxSheet::Cell XlsxSheet::cell(int row, int column) const {
    Cell cell;
    if (!ok())
        return cell;
    const ixion::model_context& model = document_->get_model_context();
    // The first sheet, with zero-based row and column.
    const ixion::abs_address_t at(0, row, column);
    switch (model.get_celltype(at)) {
    case ixion::celltype_t::string:
        cell.type = Type::Text;
        cell.text = QString::fromStdString(std::string(model.get_string_value(at)));
        break;
    case ixion::celltype_t::numeric:
        cell.type = Type::Number;
        cell.number = model.get_numeric_value(at);
        break;
    case ixion::celltype_t::empty:
        // Empty cells return before the format lookup, so their numberFormat stays empty even when
        // they are styled.
        return cell;
    default:
        // Kinds such as formulas are marked Other, and their value is not read.
        cell.type = Type::Other;
    }
    cell.numberFormat = numberFormat(document_->get_sheet(0)->get_cell_format(row, column));
    return cell;
}
