/*
 * Turns stored cell values into display text, sort keys and alignment according to a column's
 * ColumnFormat. display falls back to the stored text whenever the format cannot read a value.
 * sortKey reuses display for dates, so their yyyy-MM-dd text sorts in date order.
 */
#include "cell_format.h"

#include "money.h"
#include "row.h"

namespace cell_format {

namespace {

std::optional<double> asNumber(const QVariant& value) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

} // namespace

bool isNumeric(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString display(const QVariant& value, ColumnFormat format) {
    if (value.isNull())
        return {};
    const QString raw = value.toString();
    switch (format) {
    case ColumnFormat::Money:
        // A blank string is shown as stored instead of being turned into an amount.
        if (const auto d = asNumber(value); d && !raw.trimmed().isEmpty())
            return Money::fromYuan(*d).toString();
        return raw;
    case ColumnFormat::Date:
        if (const QDate d = Row::parseDate(value); d.isValid())
            return d.toString(QStringLiteral("yyyy-MM-dd"));
        return raw;
    case ColumnFormat::DateTime:
        if (const QDateTime t = Row::parseDateTime(value); t.isValid())
            return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return raw;
    case ColumnFormat::Check:
        return {};
    case ColumnFormat::Auto:
    case ColumnFormat::Text:
    case ColumnFormat::Number:
        break;
    }
    return raw;
}

QVariant sortKey(const QVariant& value, ColumnFormat format) {
    switch (format) {
    case ColumnFormat::Money:
    case ColumnFormat::Number:
        if (const auto d = asNumber(value))
            return *d;
        // A null number sorts as 0; a value that does not read as a number keeps its own value as
        // the key.
        return value.isNull() ? QVariant(0.0) : value;
    case ColumnFormat::Date:
    case ColumnFormat::DateTime:
        return display(value, format);
    case ColumnFormat::Check:
        // Ticked rows sort after unticked ones, since true gives 1 and false gives 0.
        return value.toBool() ? 1 : 0;
    case ColumnFormat::Auto:
    case ColumnFormat::Text:
        break;
    }
    return value;
}

bool rightAligned(const QVariant& value, ColumnFormat format) {
    switch (format) {
    case ColumnFormat::Money:
    case ColumnFormat::Number:
        return true;
    case ColumnFormat::Auto:
        // Auto aligns right only values whose stored type is numeric, so a number held as text
        // stays left-aligned.
        return isNumeric(value);
    default:
        return false;
    }
}

} // namespace cell_format
