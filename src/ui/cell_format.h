#pragma once

#include <QString>
#include <QVariant>

// How a grid shows the values of a column.
enum class ColumnFormat {
    Auto,     // as stored; numbers right-aligned
    Text,     // as stored, left-aligned
    Money,    // two decimals, right-aligned
    Number,   // as entered (counts, readings), right-aligned
    Date,     // yyyy-MM-dd, no time
    DateTime, // yyyy-MM-dd hh:mm:ss
    Check,    // a tick box
};

namespace cell_format {

// The text a cell shows; null shows nothing. A value the format cannot read
// is shown as stored.
QString display(const QVariant& value, ColumnFormat format);
// What the column sorts by: numbers as numbers, dates as their text.
QVariant sortKey(const QVariant& value, ColumnFormat format);
bool rightAligned(const QVariant& value, ColumnFormat format);
bool isNumeric(const QVariant& value);

} // namespace cell_format
