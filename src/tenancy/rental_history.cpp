/*
 * Lists and edits client records, the baseinfo rows with flag 2. listQuery builds the window's
 * filtered query; save logs and stores the hand-kept dates and presence mark once the client is
 * found to still exist; remove logs and deletes the record in one transaction. Both writers first
 * require guards::mayOperateData and turn a DbError into a failure outcome.
 */
#include "rental_history.h"

#include "database.h"
#include "db_failure.h"
#include "guards.h"
#include "like_pattern.h"
#include "record_log.h"
#include "session.h"

namespace rental_history {

namespace {

const QString kTable = QStringLiteral("baseinfo");

QVariant dateOrNull(const QDate& d) {
    // An invalid date, such as an empty one from the form, is stored as NULL rather than as a
    // date.
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

Query listQuery(const QString& name, const QString& phone, const QString& idNumber) {
    Query q{QStringLiteral("select * from baseinfo where flag=2"), {}};
    // When any text is given, all three conditions are added, each bound to its own pattern in the
    // order name, phone, identity-card number.
    if (!name.isEmpty() || !phone.isEmpty() || !idNumber.isEmpty()) {
        q.sql += QStringLiteral(" and %1 and %2 and %3")
                     .arg(like::contains(QStringLiteral("name")),
                          like::contains(QStringLiteral("expand4")),
                          like::contains(QStringLiteral("expand2")));
        q.values << like::pattern(name) << like::pattern(phone) << like::pattern(idNumber);
    }
    q.sql += QStringLiteral(" order by id desc");
    return q;
}

Outcome save(Database& db, const Session& s, const Clock& clock, const Change& c) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    try {
        const std::optional<Row> row =
            db.selectOne(QStringLiteral("select name from baseinfo where flag=2 and id=?"), {c.id});
        // A row deleted elsewhere since the list was loaded is refused with a message asking for a
        // refresh.
        if (!row)
            return Outcome::failure(QStringLiteral("该数据已经不存在，请刷新后再操作!"));
        recordlog::save(db, s, clock,
                        {kTable,
                         c.id,
                         false,
                         {{QStringLiteral("zjyxq"), dateOrNull(c.checkIn)},
                          {QStringLiteral("js_date"), dateOrNull(c.checkOut)},
                          {QStringLiteral("istrue"), c.present}},
                         QString::number(c.id),
                         row->text(QStringLiteral("name"))});
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Outcome remove(Database& db, const Session& s, const Clock& clock, qint64 id) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    try {
        Transaction tx(db);
        const std::optional<Row> row =
            db.selectOne(QStringLiteral("select name from baseinfo where flag=2 and id=?"), {id});
        // A vanished row here fails with an empty message.
        if (!row)
            return Outcome::failure({});
        // The deletion is logged before the row is removed, both inside one transaction that
        // commits only after both succeed.
        recordlog::write(db, s, clock, recordlog::kDeleted, QString::number(id),
                         row->text(QStringLiteral("name")));
        recordlog::removeWhere(db, kTable, QStringLiteral("flag=2 and id=?"), {id});
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

} // namespace rental_history
