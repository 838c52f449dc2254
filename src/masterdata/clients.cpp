/*
 * Implements the rules of the client forms over the baseinfo rows of flag 2: the list and
 * selection queries, filtering submitted values down to editable columns, filling native place,
 * birth date and sex from an identity-card number, and saving, quick-adding and deleting. Every
 * write first checks the data right through guards::mayOperateData and goes through recordlog, so
 * each change is logged. Inserts and deletes run inside one transaction, and any DbError is turned
 * into dbWriteFailure's outcome. save() and quickAdd() both insert through insertClient, which
 * lays the form's values over newClient()'s defaults.
 */
#include "clients.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "guards.h"
#include "id_allocator.h"
#include "like_pattern.h"
#include "record_log.h"
#include "session.h"
#include "util/region_table.h"

namespace clients {

namespace {

const QString kTable = QStringLiteral("baseinfo");

// What the client form may write; the rest belongs to check-in and the system.
const QStringList kEditable = {
    "name",    "expand2",  "expand3", "expand1",  "expand5", "expand9", "expand19",
    "expand4", "expand15", "qymc",    "expand20", "tp",      "dxze",    "sbsl1",
};

// The id is allocated inside the same transaction as the write, so id and row are committed
// together or not at all. The caller's values override the defaults (a form-supplied expand15
// replaces today's date), but code is set afterwards, so it always equals the id as text. Callers
// pass editableOf() output, which keeps flag and istrue from being overridden.
Saved insertClient(Database& db, const Session& s, const Clock& clock, const QString& company,
                   const QVariantMap& values) {
    Transaction tx(db);
    const qint64 id = nextId(db, kTable);
    QVariantMap row = newClient(s, clock, company);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row.insert(it.key(), it.value());
    row.insert(QStringLiteral("code"), QString::number(id));
    recordlog::save(
        db, s, clock,
        {kTable, id, true, row, QString::number(id), row.value(QStringLiteral("name")).toString()});
    tx.commit();
    return {Outcome::success(), id};
}

} // namespace

QVariantMap editableOf(const QVariantMap& values) {
    QVariantMap out;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (kEditable.contains(it.key()))
            out.insert(it.key(), it.value());
    return out;
}

Query listQuery(const QString& name, const QString& idNumber) {
    // The left join on flag 305 with p.id = c.sbsl1 supplies the payment method's code; a client
    // whose sbsl1 matches nothing still appears, with paymethod null.
    Query q{QStringLiteral("select c.*, p.code as paymethod from baseinfo c left join baseinfo p "
                           "on p.flag=305 and p.id=c.sbsl1 where c.flag=2 and c.istrue=1"),
            {}};
    // Once either text is given, both the name condition and the identity-card condition are
    // added, with one pattern each.
    if (!name.isEmpty() || !idNumber.isEmpty()) {
        q.sql += QStringLiteral(" and %1 and %2")
                     .arg(like::contains(QStringLiteral("c.name")),
                          like::contains(QStringLiteral("c.expand2")));
        q.values << like::pattern(name) << like::pattern(idNumber);
    }
    q.sql += QStringLiteral(" order by c.zdb, c.id");
    return q;
}

Query selectionQuery(const QString& name) {
    Query q{
        QStringLiteral("select c.id, c.expand8, r.code as roomcode, c.name, c.expand1, c.expand2, "
                       "c.expand4, c.expand5, c.expand9, c.code, c.expand7, c.expand15, c.flag "
                       "from baseinfo c left join baseinfo r on r.flag=4 and r.id=c.expand8 "
                       "where c.flag=2 and c.istrue=1"),
        {}};
    if (!name.isEmpty()) {
        q.sql += QStringLiteral(" and ") + like::contains(QStringLiteral("c.name"));
        q.values << like::pattern(name);
    }
    q.sql += QStringLiteral(" order by c.id");
    return q;
}

// A new client is active and dated today, expand8 starts at 1 and expand30 takes the session's
// office; there is no id or code until insertClient adds them.
QVariantMap newClient(const Session& s, const Clock& clock, const QString& company) {
    return {{QStringLiteral("flag"), 2},
            {QStringLiteral("expand7"), company},
            {QStringLiteral("expand8"), 1},
            {QStringLiteral("expand15"), clock.today()},
            {QStringLiteral("expand30"), s.office},
            {QStringLiteral("istrue"), true}};
}

// The number is trimmed before it is checked, and nothing is inserted until the check passes, so a
// false return leaves values as they were.
bool applyIdNumber(const QString& number, const util::RegionTable& regions, QVariantMap& values) {
    util::TIDNumInfo info;
    if (number.trimmed().isEmpty() || !util::checkIdNumber(number.trimmed(), info))
        return false;
    if (regions.lookup(info))
        values.insert(QStringLiteral("expand5"), info.regionName);
    values.insert(QStringLiteral("expand9"), info.birthDate);
    // Only sex codes 1 and 2 are mapped; any other code leaves expand1 as it was, while the birth
    // date is still filled.
    if (info.sex == 1 || info.sex == 2)
        values.insert(QStringLiteral("expand1"),
                      info.sex == 1 ? QStringLiteral("男") : QStringLiteral("女"));
    return true;
}

Saved save(Database& db, const Session& s, const Clock& clock, const QString& company, qint64 id,
           QVariantMap values) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return {o, 0};
    // Filtering happens before the required check, so a name under a key that is not editable
    // counts as missing.
    values = editableOf(values);
    const QString name = values.value(QStringLiteral("name")).toString().trimmed();
    const QString idNumber = values.value(QStringLiteral("expand2")).toString().trimmed();
    if (Outcome o = guards::allRequired({name, idNumber},
                                        {QStringLiteral("客户名称"), QStringLiteral("身份证号")});
        !o)
        return {o, 0};
    // The phone is always written back, so a form without an expand4 value stores it as the empty
    // text; the name is trimmed only for the check and is saved as given.
    values.insert(QStringLiteral("expand4"),
                  values.value(QStringLiteral("expand4")).toString().trimmed());
    try {
        if (id == 0)
            return insertClient(db, s, clock, company, values);
        // Requiring flag 2 refuses both a client deleted elsewhere and an id that belongs to
        // another kind of baseinfo row.
        if (!db.exists(QStringLiteral("select id from baseinfo where flag=2 and id=?"), {id}))
            return {Outcome::failure(QStringLiteral("该数据已经不存在，请刷新后再操作!")), 0};
        recordlog::save(db, s, clock, {kTable, id, false, values, QString::number(id), name});
        return {Outcome::success(), id};
    } catch (const DbError& e) {
        return {dbWriteFailure(e), 0};
    }
}

// Unlike save(), no identity-card number is required and the phone is not trimmed.
Saved quickAdd(Database& db, const Session& s, const Clock& clock, const QString& company,
               QVariantMap values) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return {o, 0};
    values = editableOf(values);
    if (values.value(QStringLiteral("name")).toString().trimmed().isEmpty())
        return {Outcome::failure(kNameRequired), 0};
    try {
        return insertClient(db, s, clock, company, values);
    } catch (const DbError& e) {
        return {dbWriteFailure(e), 0};
    }
}

namespace {

// A missing row fails with an empty message, and a non-empty zdb (the client's room) refuses with
// kHasRoom; name is filled only on success and only when a pointer is given.
Outcome deletable(Database& db, qint64 id, QString* name) {
    const std::optional<Row> row =
        db.selectOne(QStringLiteral("select name, zdb from baseinfo where flag=2 and id=?"), {id});
    if (!row)
        return Outcome::failure({});
    if (!row->text(QStringLiteral("zdb")).trimmed().isEmpty())
        return Outcome::failure(kHasRoom);
    if (name)
        *name = row->text(QStringLiteral("name"));
    return Outcome::success();
}

} // namespace

Outcome checkDelete(Database& db, const Session& s, qint64 id) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    try {
        // Runs outside any transaction, which is why remove() checks again before deleting.
        return deletable(db, id, nullptr);
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

Outcome remove(Database& db, const Session& s, const Clock& clock, qint64 id) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    try {
        Transaction tx(db);
        QString name;
        if (Outcome o = deletable(db, id, &name); !o)
            return o;
        // The delete entry is logged before the row is removed, in the same transaction, so the
        // log and the removal commit together.
        recordlog::write(db, s, clock, recordlog::kDeleted, QString::number(id), name);
        recordlog::removeWhere(db, kTable, QStringLiteral("flag=2 and id=?"), {id});
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

} // namespace clients
