#pragma once

#include <QString>
#include <cstddef>
#include <memory>

namespace orcus::spreadsheet {
class document;
}

// The first sheet of a workbook as a spreadsheet program reads it.
class XlsxSheet {
public:
    enum class Type { Empty, Text, Number, Other };
    struct Cell {
        Type type = Type::Empty;
        QString text;
        double number = 0;
        QString numberFormat; // the format code, empty for the general format
    };

    explicit XlsxSheet(const QString& path);
    ~XlsxSheet();

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    int rowCount() const;
    int columnCount() const;
    Cell cell(int row, int column) const;

private:
    QString numberFormat(std::size_t cellFormat) const;

    std::unique_ptr<orcus::spreadsheet::document> document_;
    QString error_;
};
