#pragma once

#include <QDateTime>
#include <QString>

class QModelIndex;

// A grid cell as a spreadsheet cell: the text the grid shows, and where the
// grid shows a number (right-aligned) or a date, that value, so the sheet can
// sum, sort and filter it. A tick shows as 是 or 否.
struct SheetCell {
    enum class Kind { Empty, Text, Number, Date, DateTime };
    Kind kind = Kind::Empty;
    QString text;
    double number = 0;
    int decimals = 0; // as shown: 2 for amounts
    QDateTime when;

    static SheetCell of(const QModelIndex& index);
};
