#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The first worksheet of an .xlsx, .xls or .csv file as text cells. The kind
// is told by the file's content, not its name (a .csv is any other text file
// named *.csv or *.txt). Limits keep a hostile or oversized file from hanging
// the program or exhausting memory: what lies beyond them is not read.
namespace sheet {

struct Limits {
    qint64 maxFileBytes = 20 * 1024 * 1024;
    // Inflated size of all parts of an .xlsx, and the largest inflation ratio
    // of any one part: beyond either the file is treated as a zip bomb.
    qint64 maxUnpackedBytes = 100 * 1024 * 1024;
    int maxRatio = 200;
    int maxRows = 10000;
    int maxColumns = 64;
    int maxCellChars = 2000;
};

enum class Error {
    None,
    CannotOpen,     // missing or unreadable
    NotSpreadsheet, // not a workbook of a kind we read, or damaged
    TooLarge,       // over maxFileBytes
    ZipBomb,        // inflates beyond the limits
    Encrypted,      // password protected
};

struct Sheet {
    Error error = Error::None;
    QString detail; // what the reader reported, for the log
    // Rows from the sheet's first row, each with its cells from the first
    // column; trailing empty cells may be missing. Numbers read as the
    // shortest text that gives them back (13800138000, 1.5); long texts are
    // cut to maxCellChars.
    std::vector<QStringList> rows;
    bool rowsCut = false;  // the sheet had more rows than maxRows
    bool cellsCut = false; // some text was longer than maxCellChars

    bool ok() const { return error == Error::None; }
    // The cell's text, empty outside the read range.
    QString cell(int row, int column) const;
};

Sheet readFirstSheet(const QString& path, const Limits& limits = {});

// A short Chinese explanation of the error, for messages.
QString describe(Error error);

// What a read within the limits left out, a Chinese line each: the rows after
// the last one read ("第3001行以后未读入") and texts cut short.
QStringList describeCuts(const Sheet& sheet, const Limits& limits);

} // namespace sheet
