/*
 * Builds one footer text per item: the item's label followed by a count of the model's top-level
 * rows, or by a column sum over them read at the given role.
 */
#include "footer_totals.h"

#include "money.h"

#include <QAbstractItemModel>

namespace {

QString total(const QAbstractItemModel& model, const FooterItem& item, int role) {
    const int rows = model.rowCount();
    switch (item.kind) {
    case FooterItem::Kind::Count:
        return QString::number(rows);
    case FooterItem::Kind::MoneySum: {
        // Each value is turned into Money through fromYuan before it is added, so the total
        // accumulates in Money; text that is not a number reads as 0.
        Money sum;
        for (int r = 0; r < rows; ++r)
            sum += Money::fromYuan(model.index(r, item.column).data(role).toDouble());
        return sum.toString();
    }
    case FooterItem::Kind::NumberSum: {
        double sum = 0;
        for (int r = 0; r < rows; ++r)
            sum += model.index(r, item.column).data(role).toDouble();
        return QString::number(sum, 'f', item.decimals);
    }
    }
    return {};
}

} // namespace

QStringList footerTexts(const QAbstractItemModel& model, const std::vector<FooterItem>& items,
                        int role) {
    QStringList out;
    for (const FooterItem& item : items)
        out << item.label + total(model, item, role);
    return out;
}
