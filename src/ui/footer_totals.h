#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QAbstractItemModel;

// One cell of a grid's footer: the row count, or the sum of a column.
struct FooterItem {
    enum class Kind {
        Count,    // label + number of rows
        MoneySum, // label + exact sum in fen, two decimals
        NumberSum // label + sum with `decimals` decimals (readings, quantities)
    };
    int column = 0; // the model column the item stands under
    Kind kind = Kind::Count;
    QString label;
    int decimals = 2;
};

// The footer texts of the rows of the model (after any filter), one per item,
// read at `role`. Empty and non-numeric values count as zero.
QStringList footerTexts(const QAbstractItemModel& model, const std::vector<FooterItem>& items,
                        int role);
