/*
 * Implements both tenant changes over the client_into and baseinfo tables. currentTenant finds the
 * room's newest live tenancy; changeTenant uses it as a gate, saves the new client through
 * clients::save, links that client's record to the room and rewrites the tenancy's tenant fields.
 * editTenant logs the edited client record through recordlog and copies phone and identity number
 * into that client's live tenancies. Both writers check guards::mayOperateData first and run in
 * one Transaction that is committed only at the end, so an early return or a DbError leaves it
 * uncommitted.
 */
#include "tenant_change.h"

#include "clients.h"
#include "database.h"
#include "db_failure.h"
#include "guards.h"
#include "record_log.h"
#include "session.h"

namespace tenant_change {

namespace {

// The phone sits in expand4; the trimmed value goes both to the client record and to
// client_into.lxdh.
QString phoneOf(const QVariantMap& client) {
    return client.value(QStringLiteral("expand4")).toString().trimmed();
}

// The identity-card number sits in expand2 and is copied into client_into.sfzh.
QString idNumberOf(const QVariantMap& client) {
    return client.value(QStringLiteral("expand2")).toString().trimmed();
}

QString notLet(const QString& roomCode) {
    return roomCode + QStringLiteral("还没出租，请核对!");
}

} // namespace

// Only istrue=1 rows count as current; when several match, the descending id with limit1 picks the
// newest.
std::optional<CurrentTenant> currentTenant(Database& db, const QString& roomCode) {
    const auto row =
        db.selectOne(QStringLiteral("select id,kh_id,zkhname from client_into where istrue=1 "
                                    "and fw_code=? order by id desc ") +
                         db.dialect().limit1(),
                     {roomCode});
    if (!row)
        return std::nullopt;
    return CurrentTenant{row->integer(0), row->integer(1), row->text(2)};
}

Saved changeTenant(Database& db, const Session& s, const Clock& clock, const QString& company,
                   qint64 roomId, const QString& roomCode, const QVariantMap& client) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return {o, 0};
    try {
        Transaction tx(db);
        // Checked inside the transaction, so the check and the writes that follow see the same
        // data.
        if (!currentTenant(db, roomCode))
            return {Outcome::failure(notLet(roomCode)), 0};
        // A refusal from the client save is passed back before the room or the tenancy is touched.
        const clients::Saved saved = clients::save(db, s, clock, company, 0, client);
        if (!saved.outcome)
            return {saved.outcome, 0};
        // Both zdb and js_man get the room code, and expand8 gets the room id, on the saved
        // client's flag=2 row.
        db.exec(
            QStringLiteral("update baseinfo set zdb=?,js_man=?,expand8=? where flag=2 and id=?"),
            {roomCode, roomCode, roomId, saved.id});
        // Rewrites every live row with this room code, not only the one found above; the previous
        // client's own record is left as it was.
        db.exec(QStringLiteral("update client_into set lxdh=?,sfzh=?,kh_id=?,zkhname=? "
                               "where istrue=1 and fw_code=?"),
                {phoneOf(client), idNumberOf(client), saved.id,
                 client.value(QStringLiteral("name")).toString().trimmed(), roomCode});
        tx.commit();
        return {Outcome::success(), saved.id};
    } catch (const DbError& e) {
        return {dbWriteFailure(e), 0};
    }
}

Outcome editTenant(Database& db, const Session& s, const Clock& clock, qint64 clientId,
                   const QVariantMap& client) {
    if (Outcome o = guards::mayOperateData(s); !o)
        return o;
    // The name is dropped so an edit cannot rename the client, and expand4 is replaced by its
    // trimmed form.
    QVariantMap values = clients::editableOf(client);
    values.remove(QStringLiteral("name"));
    values.insert(QStringLiteral("expand4"), phoneOf(client));
    try {
        Transaction tx(db);
        const auto row = db.selectOne(
            QStringLiteral("select name from baseinfo where flag=2 and id=?"), {clientId});
        if (!row)
            return Outcome::failure(QStringLiteral("该数据已经不存在，请刷新后再操作!"));
        recordlog::save(db, s, clock,
                        {QStringLiteral("baseinfo"), clientId, false, values,
                         QString::number(clientId), row->text(0)});
        // Keyed by kh_id, so every live tenancy of this client is updated, whatever its room.
        db.exec(QStringLiteral("update client_into set lxdh=?,sfzh=? where istrue=1 and kh_id=?"),
                {phoneOf(client), idNumberOf(client), clientId});
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

} // namespace tenant_change
