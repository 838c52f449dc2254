/*
 * Writes a model's chosen columns as one worksheet of a new .xlsx file with libxlsxwriter.
 * writeXlsx creates the workbook, and writeSheet checks the sheet name, adds the sheet and writes
 * the bold captions in row 0. The cells, turned into SheetCells, go below the captions, the first
 * row is frozen and the column widths are set. SheetWriter creates the bold format and each number
 * format once and reuses them, and it keeps the widest text per column. The workbook is always
 * closed, and a file whose write failed is removed again.
 */
#include "xlsx_writer.h"

#include "sheet_cells.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <xlsxwriter.h>

namespace {

// Sheet names are at most 31 characters without []:*?/\.
QString sheetTitle(const QString& name) {
    // For example "Rooms: 2/3" becomes "Rooms_ 2_3"; trimming after the cut can make the title
    // shorter than 31.
    QString title = name;
    title.replace(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")), QStringLiteral("_"));
    title = title.left(31).trimmed();
    const bool quoted = title.startsWith(QLatin1Char('\'')) || title.endsWith(QLatin1Char('\''));
    // A title that is empty or starts or ends with an apostrophe is replaced by Sheet1.
    return title.isEmpty() || quoted ? QStringLiteral("Sheet1") : title;
}

// Column widths in characters; a Chinese character takes two.
int displayWidth(const QString& text) {
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() < 0x2e80 ? 1 : 2;
    return width;
}

class SheetWriter {
public:
    SheetWriter(lxw_workbook* workbook, lxw_worksheet* sheet)
        : workbook_(workbook), sheet_(sheet) {}

    lxw_error writeCaption(int column, const QString& caption) {
        // The bold format is made on the first caption; if that fails, the caption is written
        // plain and the next call tries again.
        if (!bold_) {
            bold_ = workbook_add_format(workbook_);
            if (bold_)
                format_set_bold(bold_);
        }
        widths_[column] = std::max(widths_.value(column), displayWidth(caption));
        return writeText(0, column, caption, bold_);
    }

    lxw_error writeCell(int row, int column, const SheetCell& cell) {
        // The width is counted before the switch, so an Empty cell still adds its zero width to
        // the column.
        widths_[column] = std::max(widths_.value(column), displayWidth(cell.text));
        switch (cell.kind) {
        case SheetCell::Kind::Empty:
            return LXW_NO_ERROR;
        case SheetCell::Kind::Text:
            return writeText(row, column, cell.text, nullptr);
        case SheetCell::Kind::Number:
            return worksheet_write_number(sheet_, at(row), col(column), cell.number,
                                          numberFormat(cell.decimals));
        case SheetCell::Kind::Date:
        case SheetCell::Kind::DateTime:
            return writeDate(row, column, cell);
        }
        return LXW_NO_ERROR;
    }

    lxw_error setWidths() {
        for (auto it = widths_.cbegin(); it != widths_.cend(); ++it)
            if (const lxw_error e =
                    worksheet_set_column(sheet_, col(it.key()), col(it.key()),
                                         std::clamp(it.value() + 2, 8, 60), nullptr);
                e != LXW_NO_ERROR)
                return e;
        return LXW_NO_ERROR;
    }

private:
    static lxw_row_t at(int row) { return static_cast<lxw_row_t>(row); }
    static lxw_col_t col(int column) { return static_cast<lxw_col_t>(column); }

    lxw_error writeText(int row, int column, const QString& text, lxw_format* format) {
        // libxlsxwriter takes UTF-8 strings.
        return worksheet_write_string(sheet_, at(row), col(column), text.toUtf8().constData(),
                                      format);
    }

    lxw_error writeDate(int row, int column, const SheetCell& cell) {
        const QDate d = cell.when.date();
        const QTime t = cell.when.time();
        // A Date cell carries midnight; only the number format decides whether the time shows.
        lxw_datetime when = {d.year(), d.month(),  d.day(),
                             t.hour(), t.minute(), double(t.second())};
        const bool withTime = cell.kind == SheetCell::Kind::DateTime;
        return worksheet_write_datetime(sheet_, at(row), col(column), &when,
                                        format(withTime ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd"));
    }

    lxw_format* numberFormat(int decimals) {
        // Whole numbers get no format and keep the cell's default display.
        if (decimals == 0)
            return nullptr;
        // For example, 2 decimals give the format "0.00".
        return format("0." + QByteArray(decimals, '0'));
    }

    lxw_format* format(const QByteArray& numberFormat) {
        // The reference inserts a null entry on first use; a failed allocation leaves it null, so
        // the next call tries again.
        lxw_format*& f = formats_[numberFormat];
        if (!f) {
            f = workbook_add_format(workbook_);
            if (f)
                format_set_num_format(f, numberFormat.constData());
        }
        return f;
    }

    lxw_workbook* workbook_;
    lxw_worksheet* sheet_;
    lxw_format* bold_ = nullptr;
    QHash<QByteArray, lxw_format*> formats_;
    QHash<int, int> widths_;
};

lxw_error writeSheet(lxw_workbook* workbook, const QString& sheetName,
                     const QAbstractItemModel& model, const QList<int>& columns) {
    const QByteArray title = sheetTitle(sheetName).toUtf8();
    // The name is checked before the sheet is added, so a rejected name returns its error with no
    // sheet created.
    if (const lxw_error e = workbook_validate_sheet_name(workbook, title.constData());
        e != LXW_NO_ERROR)
        return e;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, title.constData());
    if (!sheet)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    SheetWriter writer(workbook, sheet);
    // Column i of the sheet is position i in columns, not the model's column number.
    for (int i = 0; i < columns.size(); ++i)
        if (const lxw_error e = writer.writeCaption(
                i, model.headerData(columns[i], Qt::Horizontal, Qt::DisplayRole).toString());
            e != LXW_NO_ERROR)
            return e;
    for (int r = 0; r < model.rowCount(); ++r)
        for (int i = 0; i < columns.size(); ++i)
            if (const lxw_error e =
                    writer.writeCell(r + 1, i, SheetCell::of(model.index(r, columns[i])));
                e != LXW_NO_ERROR)
                return e;
    // Freezes the caption row so it stays in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 0);
    return writer.setWidths();
}

} // namespace

util::TextResult writeXlsx(const QString& path, const QString& sheetName,
                           const QAbstractItemModel& model, const QList<int>& columns) {
    const auto failed = [&path](lxw_error error) {
        return util::TextResult::failure(QStringLiteral("导出Excel文件出错（") +
                                         QString::fromUtf8(lxw_strerror(error)) +
                                         QStringLiteral("）：") + path);
    };
    // encodeName gives the path in the local file-system encoding.
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        return failed(LXW_ERROR_MEMORY_MALLOC_FAILED);
    const lxw_error written = writeSheet(workbook, sheetName, model, columns);
    // Closing writes the file and frees the workbook, also after a failed cell;
    // half a table must not pass for the export.
    const lxw_error closed = workbook_close(workbook);
    if (written != LXW_NO_ERROR && closed == LXW_NO_ERROR)
        QFile::remove(path);
    // When both steps fail, the error from writing the sheet is the one reported.
    const lxw_error error = written != LXW_NO_ERROR ? written : closed;
    return error == LXW_NO_ERROR ? util::TextResult::success(path) : failed(error);
}
