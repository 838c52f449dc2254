#pragma once

#include "sheet_reader.h"

#include <QByteArray>
#include <map>
#include <utility>

// The readers of each file kind behind readFirstSheet.
namespace sheet::detail {

Sheet readXlsx(const QString& path, const Limits& limits);
// The cells of an .xlsx's first worksheet written as inline strings
// (t="inlineStr"), which the workbook loader leaves empty: their texts by row
// and column within the limits, and the last row and column (within the
// column limit) that hold one, -1 when none does.
struct InlineStrings {
    std::map<std::pair<int, int>, QString> cells;
    int lastRow = -1;
    int lastColumn = -1;
};
InlineStrings readInlineStrings(const QString& path, const Limits& limits);
Sheet readCsv(const QByteArray& bytes, const Limits& limits);

// libfreexl can crash on a damaged .xls, so .xls files are read by a process
// of their own (luanqishe-xls-reader): readXls finds it and runs it with the
// wall-clock time-out below.
Sheet readXls(const QString& path, const Limits& limits);
inline constexpr int kXlsReaderTimeoutMs = 30'000;
// LUANQISHE_XLS_READER when set, else the reader beside the running program;
// empty when there is none.
QString findXlsReader();
// Runs `reader` on the file. A reader that cannot start, crashes, exits with
// an error, outlives the time-out or writes anything but a well-formed frame
// within the limits gives NotSpreadsheet with the reason in `detail`.
Sheet readXlsInChild(const QString& reader, const QString& path, const Limits& limits,
                     int timeoutMs);
// The reader's command line: the limits it reads within, then the file.
QStringList xlsReaderArguments(const QString& path, const Limits& limits);
bool parseXlsReaderArguments(const QStringList& arguments, QString& path, Limits& limits);
// The reader's own work: the first worksheet through libfreexl.
Sheet readXlsWithFreexl(const QString& path, const Limits& limits);

// What the reader writes to its standard output: the sheet with every text
// length-prefixed, so that no cell text can pass for framing. Decoding refuses
// a truncated, overlong or malformed frame and anything beyond the limits.
QByteArray encodeXlsFrame(const Sheet& sheet);
Sheet decodeXlsFrame(const QByteArray& frame, const Limits& limits);
// The longest frame a sheet within the limits can give.
qint64 maxXlsFrameBytes(const Limits& limits);

// Checks the central directory of a zip file: every part's declared size and
// ratio, and their total. Error::None when it is safe to inflate.
Error checkZip(const QString& path, const Limits& limits, QString& detail);

// Adds a cell's text to the row, cutting it to the limit.
void putCell(Sheet& sheet, QStringList& row, int column, QString text, const Limits& limits);
// The shortest text that reads back as the number.
QString numberText(double value);

} // namespace sheet::detail
