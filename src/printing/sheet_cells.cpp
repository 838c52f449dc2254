/*
 * Turns one model cell into a SheetCell by reading what the grid displays. A check state comes
 * first and becomes 是 or 否 text, and an empty display text gives an Empty cell. The display text
 * becomes a Number only when the cell is shown as a number and the text matches the decimal
 * pattern. Otherwise it is tried as a date or date-time, and anything left over stays text.
 */
#include "sheet_cells.h"

#include "cell_format.h"

#include <QModelIndex>
#include <QRegularExpression>

namespace {

// Models give an alignment as flags, as one flag or as a number.
std::optional<Qt::Alignment> alignmentOf(const QVariant& v) {
    // Without an alignment, shownAsNumber falls back to the type of the edit value.
    if (!v.isValid())
        return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Qt::Alignment>())
        return v.value<Qt::Alignment>();
    if (v.metaType() == QMetaType::fromType<Qt::AlignmentFlag>())
        return Qt::Alignment(v.value<Qt::AlignmentFlag>());
    // Plain integers also count; a value that cannot convert gives no alignment.
    bool ok = false;
    const int flags = v.toInt(&ok);
    return ok ? std::optional<Qt::Alignment>(Qt::Alignment::fromInt(flags)) : std::nullopt;
}

// A model that aligns its cells says which are numbers; one that does not is
// read by its values' types.
bool shownAsNumber(const QModelIndex& index) {
    // When an alignment is given it decides alone: a number that is not right-aligned is exported
    // as text.
    if (const auto alignment = alignmentOf(index.data(Qt::TextAlignmentRole)))
        return alignment->testFlag(Qt::AlignRight);
    return cell_format::isNumeric(index.data(Qt::EditRole));
}

SheetCell cellOf(SheetCell::Kind kind, const QString& text) {
    SheetCell cell;
    cell.kind = kind;
    cell.text = text;
    return cell;
}

std::optional<SheetCell> numberCell(const QString& text) {
    // Allows an optional minus, 1–15 integer digits and up to 6 decimals, with no separators, so
    // "1,234.50" stays text.
    static const QRegularExpression decimal(QStringLiteral("^-?\\d{1,15}(?:\\.(\\d{1,6}))?$"));
    const auto m = decimal.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    SheetCell cell = cellOf(SheetCell::Kind::Number, text);
    cell.number = text.toDouble();
    // The length of the decimals group gives the shown precision: "12.50" gives 2, and "7" gives 0
    // because the group did not take part.
    cell.decimals = static_cast<int>(m.capturedLength(1));
    return cell;
}

std::optional<SheetCell> dateCell(const QString& text) {
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression dateTime(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    // The cell starts as a Date; if neither pattern matches, when stays invalid and the text is
    // returned unchanged.
    SheetCell cell = cellOf(SheetCell::Kind::Date, text);
    if (date.match(text).hasMatch()) {
        // A bare date is stored at midnight, and an impossible date such as 2023-02-30 gives an
        // invalid value and stays text.
        cell.when = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    } else if (dateTime.match(text).hasMatch()) {
        cell.kind = SheetCell::Kind::DateTime;
        cell.when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    // Spreadsheet dates begin in 1900; earlier ones stay text.
    if (!cell.when.isValid() || cell.when.date().year() < 1900)
        return std::nullopt;
    return cell;
}

} // namespace

SheetCell SheetCell::of(const QModelIndex& index) {
    // Any valid check state makes a tick cell; only Qt::Checked gives 是, so a partial check gives
    // 否.
    if (const QVariant check = index.data(Qt::CheckStateRole); check.isValid())
        return cellOf(Kind::Text,
                      check.toInt() == Qt::Checked ? QStringLiteral("是") : QStringLiteral("否"));
    const QString text = index.data(Qt::DisplayRole).toString();
    // An empty display text gives an Empty cell even when the model holds an edit value.
    if (text.isEmpty())
        return {};
    // When a number-looking cell does not parse as a decimal, it still goes on to the date test.
    if (shownAsNumber(index))
        if (auto cell = numberCell(text))
            return *cell;
    if (auto cell = dateCell(text))
        return *cell;
    return cellOf(Kind::Text, text);
}
