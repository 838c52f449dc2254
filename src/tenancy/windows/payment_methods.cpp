#include "payment_methods.h"

#include "database.h"

#include <QComboBox>

void fillPaymentMethods(QComboBox& box, Database& db) {
    box.clear();
    box.addItem(QString(), 0);
    try {
        for (const Row& method :
             db.select(QStringLiteral("select id, code from baseinfo where flag=305 order by id")))
            box.addItem(method.text(QStringLiteral("code")), method.integer(QStringLiteral("id")));
    } catch (const DbError&) {
        // The failure is in the log; the box stays with its empty entry.
    }
}
