/*
 * Reads CSV or tab-separated bytes into a Sheet. readCsv rejects bytes holding a NUL, decodes the
 * text as UTF-8 or else GB18030, drops a leading byte-order mark, picks the separator from the
 * first line and hands the text to CsvParser. The parser builds each field and row through
 * putCell, so the column and cell-length limits apply. It stops at maxRows and sets rowsCut only
 * if the text it did not read still holds a cell.
 */
#include "sheet_parts.h"

#include <QStringDecoder>

#include <algorithm>

namespace sheet::detail {

namespace {

// UTF-8 when the bytes are valid UTF-8 (with or without a byte-order mark),
// else GBK: the two encodings spreadsheet programs here save text in.
QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Reached only when the UTF-8 decoder reported an error. If no GB18030 decoder exists, the
    // UTF-8 text with its replacement characters is returned.
    QStringDecoder gbk("GB18030");
    if (gbk.isValid())
        return gbk.decode(bytes);
    return text;
}

QChar separatorOf(const QString& text) {
    const QStringView firstLine = QStringView(text).left(text.indexOf(QLatin1Char('\n')));
    // Tab is chosen only when the first line has a tab and no comma, so "a\tb,c" splits on commas.
    return firstLine.contains(QLatin1Char('\t')) && !firstLine.contains(QLatin1Char(','))
               ? QLatin1Char('\t')
               : QLatin1Char(',');
}

// Quoted fields may hold separators, line breaks and doubled quotes.
class CsvParser {
public:
    CsvParser(Sheet& sheet, const Limits& limits, QChar separator)
        : sheet_(sheet), limits_(limits), separator_(separator) {}

    void parse(const QString& text) {
        qsizetype i = 0;
        for (; i < text.size() && !full(); ++i) {
            const QChar ch = text.at(i);
            if (quoted_) {
                if (ch != QLatin1Char('"'))
                    add(ch);
                else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                    add(text.at(++i));
                else
                    quoted_ = false;
            } else if (ch == QLatin1Char('"') && field_.isEmpty()) {
                quoted_ = true;
            } else if (ch == separator_) {
                endField();
            } else if (ch == QLatin1Char('\n')) {
                endRow();
            } else if (ch != QLatin1Char('\r')) {
                add(ch);
            }
        }
        // A final line without a newline still becomes a row, while a trailing newline adds no
        // empty row.
        if (full())
            sheet_.rowsCut = holdsCells(QStringView(text).mid(i));
        else if (!field_.isEmpty() || !row_.isEmpty())
            endRow();
    }

private:
    // Blank lines and lines of separators after the last row read are no
    // rows left out.
    bool holdsCells(QStringView rest) const {
        return std::any_of(rest.begin(), rest.end(), [this](QChar ch) {
            return !ch.isSpace() && ch != separator_ && ch != QLatin1Char('"');
        });
    }
    bool full() const { return static_cast<int>(sheet_.rows.size()) >= limits_.maxRows; }
    void add(QChar ch) {
        // Collects up to one character past the limit, so putCell sees the overflow, cuts the text
        // and sets cellsCut.
        if (field_.size() <= limits_.maxCellChars)
            field_.append(ch);
    }
    void endField() {
        putCell(sheet_, row_, column_++, field_, limits_);
        field_.clear();
    }
    void endRow() {
        endField();
        sheet_.rows.push_back(row_);
        row_.clear();
        column_ = 0;
    }

    Sheet& sheet_;
    const Limits& limits_;
    QChar separator_;
    QStringList row_;
    QString field_;
    int column_ = 0;
    bool quoted_ = false;
};

} // namespace

Sheet readCsv(const QByteArray& bytes, const Limits& limits) {
    Sheet sheet;
    // Text files hold no NUL bytes, so such a file is taken for a binary one.
    if (bytes.contains('\0')) {
        sheet.error = Error::NotSpreadsheet;
        return sheet;
    }
    QString text = decode(bytes);
    // Covers a mark the decoder kept, so it does not end up in the first cell.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    CsvParser(sheet, limits, separatorOf(text)).parse(text);
    return sheet;
}

} // namespace sheet::detail
