/*
 * Seeds the room-type and payment-method lists of baseinfo in one transaction. Each list is seeded
 * only when no row of its flag exists yet, so a list that already has rows is left alone. Every
 * new row takes its id from nextId and belongs to the head office.
 */
#include "starter_lists.h"

#include "database.h"
#include "id_allocator.h"

namespace {

constexpr int kRoomTypes = 13;
constexpr int kPaymentMethods = 305;

void seedList(Database& db, int flag, const QStringList& codes) {
    if (db.exists(QStringLiteral("select id from baseinfo where flag=?"), {flag}))
        return;
    for (const QString& code : codes)
        db.insert(QStringLiteral("baseinfo"), {{"id", nextId(db, QStringLiteral("baseinfo"))},
                                               {"flag", flag},
                                               {"code", code},
                                               {"expand30", QStringLiteral("总公司")}});
}

} // namespace

void seedStarterLists(Database& db) {
    Transaction tx(db);
    seedList(db, kRoomTypes, {"住宅", "单间", "一室一厅", "两室一厅", "商铺"});
    seedList(db, kPaymentMethods, {"现金", "微信", "支付宝", "银行转账"});
    tx.commit();
}
