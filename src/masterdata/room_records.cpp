/*
 * Keeps room rows, the flag-4 rows of baseinfo: builds a new room's defaults, derives stored codes
 * and totals, checks edits and deletes, and saves or removes a room through recordlog. save runs
 * its checks and the write in one transaction. When a room's code changes, save carries the new
 * code into the rows of other tables that hold the old one. storedCode, roomNumber, depositTotal
 * and equipmentColumn work from their arguments alone, while the other methods read the database.
 */
#include "room_records.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "guards.h"
#include "id_allocator.h"
#include "record_log.h"
#include "session.h"

#include <array>

namespace {

const QString kTable = QStringLiteral("baseinfo");

QString text(const QVariantMap& values, const char* column) {
    return values.value(QLatin1String(column)).toString().trimmed();
}

// Internal code 0 counts as no code, so it is never checked for uniqueness.
bool emptyOrZero(const QString& code) {
    return code.isEmpty() || code == QLatin1String("0");
}

// A deposit as the input box holds it (Money) or as a caller gives it.
Money depositOf(const QVariant& v) {
    // Text that doesn't parse as money counts as zero.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (v.typeId() == QMetaType::QString)
        return Money::parse(v.toString()).value_or(Money());
    return Money::fromYuan(v.toDouble());
}

// The four deposits the room will hold: those being saved, the stored ones
// where the values leave a deposit out.
std::array<Money, 4> depositsAfterSave(const QVariantMap& values,
                                       const std::optional<Row>& stored) {
    std::array<Money, 4> deposits;
    for (int i = 0; i < 4; ++i) {
        const QString column = QStringLiteral("yj%1").arg(i + 1);
        // A column present in values wins even when it is empty; a new room with no value keeps
        // zero.
        if (values.contains(column))
            deposits[i] = depositOf(values.value(column));
        else if (stored)
            deposits[i] = stored->money(column);
    }
    return deposits;
}

} // namespace

// bl1..bl4 start at 1 and the other numbered amounts at 0; the office comes from the session and
// name from the company passed in. expand10, which checkDelete refuses to delete on, starts false.
QVariantMap RoomRecords::newRoom(const Session& s, const QString& company) {
    QVariantMap row;
    for (const char* c : {"expand1", "expand4", "expand5", "expand19", "expand13", "expand14"})
        row.insert(QLatin1String(c), QStringLiteral("0"));
    row.insert(QStringLiteral("expand2"), QStringLiteral("1"));
    row.insert(QStringLiteral("expand30"), s.office);
    row.insert(QStringLiteral("expand6"), QStringLiteral("总水表"));
    row.insert(QStringLiteral("zdb"), QStringLiteral("总电表"));
    for (int i = 1; i <= 6; ++i)
        row.insert(QStringLiteral("field%1").arg(i), 0);
    for (int i = 1; i <= 4; ++i) {
        for (const char* prefix : {"z", "yj", "zd"})
            row.insert(QLatin1String(prefix) + QString::number(i), 0);
        row.insert(QStringLiteral("bl%1").arg(i), 1);
        row.insert(QStringLiteral("z%11").arg(i), 0);
    }
    for (const char* c : {"rssh", "lssh", "dbsh", "mqsh"})
        row.insert(QLatin1String(c), 0);
    row.insert(QStringLiteral("name"), company);
    row.insert(QStringLiteral("expand10"), false);
    return row;
}

QString RoomRecords::storedCode(const QString& building, const QString& typed) {
    // A typed code with '#' is taken as already whole; otherwise the building is prefixed, so
    // building A1 and typed 203 give A1#203.
    return typed.contains(QLatin1Char('#')) ? typed : building + QLatin1Char('#') + typed;
}

QString RoomRecords::roomNumber(const QString& code) {
    const int hash = code.indexOf(QLatin1Char('#'));
    // Text after the first '#', or the whole code when there is none: A1#203 gives 203.
    return hash < 0 ? code : code.mid(hash + 1);
}

QString RoomRecords::depositTotal(std::span<const Money> deposits) {
    Money total;
    for (const Money& d : deposits)
        total += d;
    return total.toString();
}

QString RoomRecords::equipmentColumn(int i) {
    // Items 1-6 map to is_field1..6 and items 7-15 to isby1..9; from 16 on the number jumps, so
    // item 16 is isby21.
    if (i <= 6)
        return QStringLiteral("is_field%1").arg(i);
    if (i <= 15)
        return QStringLiteral("isby%1").arg(i - 6);
    return QStringLiteral("isby%1").arg(i + 5);
}

std::optional<Row> RoomRecords::find(qint64 id) {
    return db_.selectOne(QStringLiteral("select * from baseinfo where flag=4 and id=?"), {id});
}

Outcome RoomRecords::mayEdit(const Session& s, std::optional<qint64> id) {
    // No id and a missing room both give the nothing-to-edit message; otherwise only the audit
    // rule applies.
    if (!id)
        return Outcome::failure(kNothingToEdit);
    try {
        const std::optional<Row> room = find(*id);
        if (!room)
            return Outcome::failure(kNothingToEdit);
        return guards::notAuditedByAnother(s, room->text(QStringLiteral("js_man")));
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

Outcome RoomRecords::checkInternalCode(const QString& dxze, const std::optional<Row>& stored) {
    if (emptyOrZero(dxze))
        return Outcome::success();
    // An unchanged code is not checked again, so rooms that already share one stay editable.
    if (stored && stored->text(QStringLiteral("dxze")) == dxze)
        return Outcome::success();
    // A new room binds id 0, so every other room is compared.
    const bool taken =
        db_.exists(QStringLiteral("select id from baseinfo where flag=4 and dxze=? and id<>?"),
                   {dxze, stored ? stored->integer(QStringLiteral("id")) : 0});
    return taken ? Outcome::failure(kInternalCodeTaken) : Outcome::success();
}

QString RoomRecords::roomTypeText(const QVariant& typeId) {
    return db_.scalar(QStringLiteral("select code from baseinfo where flag=13 and id=?"), {typeId})
        .toString();
}

// Every update binds the new code, then the old one: flag 8 and 29 baseinfo rows, client_into, cb,
// bfy, tf, and true-flagged flag-2 rows that hold the code in zdb.
void RoomRecords::carryCode(const QString& oldCode, const QString& newCode) {
    const QString yes = db_.dialect().boolean(true);
    const QVariantList codes{newCode, oldCode};
    db_.exec(QStringLiteral("update baseinfo set code=? where flag in (8,29) and code=?"), codes);
    db_.exec(QStringLiteral("update client_into set fw_code=? where fw_code=?"), codes);
    db_.exec(QStringLiteral("update cb set fw_code=? where fw_code=?"), codes);
    db_.exec(QStringLiteral("update bfy set code=? where code=?"), codes);
    db_.exec(QStringLiteral("update tf set fw_code=? where fw_code=?"), codes);
    db_.exec(
        QStringLiteral("update baseinfo set zdb=? where flag=2 and istrue=%1 and zdb=?").arg(yes),
        codes);
}

RoomSaved RoomRecords::save(const Session& s, qint64 id, QVariantMap values) {
    if (Outcome right = guards::mayOperateData(s); !right)
        return {right};
    const QString building = text(values, "expand7");
    const QString typed = text(values, "code");
    // A type id of 0 counts as no type and fails the required check like an empty one.
    const QString typeId = values.value(QStringLiteral("expand8")).toLongLong() == 0
                               ? QString()
                               : values.value(QStringLiteral("expand8")).toString();
    if (Outcome required = guards::allRequired(
            {typed, typeId, building},
            {QStringLiteral("房号"), QStringLiteral("房屋类型"), QStringLiteral("楼栋号")});
        !required)
        return {required};
    try {
        Transaction tx(db_);
        const std::optional<Row> stored = id ? find(id) : std::nullopt;
        if (id && !stored)
            return {Outcome::failure(QStringLiteral("该数据已经不存在，请刷新后再操作!"))};
        // Only an edit is held to the audit rule.
        if (stored) {
            if (Outcome audit = guards::notAuditedByAnother(s, stored->text("js_man")); !audit)
                return {audit};
        }
        const QString dxze = text(values, "dxze");
        if (Outcome unique = checkInternalCode(dxze, stored); !unique)
            return {unique};

        const QString code = storedCode(building, typed);
        const QString oldCode = stored ? stored->text(QStringLiteral("code")) : QString();
        // Uniqueness is checked only when the code changes; a new room binds id 0, so all rooms
        // count.
        if (code != oldCode &&
            db_.exists(QStringLiteral("select id from baseinfo where flag=4 and code=? and id<>?"),
                       {code, id}))
            return {Outcome::failure(kCodeTaken)};

        // Derived columns overwrite what the caller sent: the whole code, the room number after
        // '#', the trimmed internal code, the room type's text and a deposit total over yj1..yj4.
        values.insert(QStringLiteral("code"), code);
        values.insert(QStringLiteral("expand23"), roomNumber(typed));
        values.insert(QStringLiteral("dxze"), dxze);
        if (text(values, "expand19").isEmpty())
            values.insert(QStringLiteral("expand19"), QStringLiteral("0"));
        values.insert(QStringLiteral("fwlx"), roomTypeText(typeId));
        // myzj follows expand5 on every save, ckzj only when the room is created.
        values.insert(QStringLiteral("myzj"), values.value(QStringLiteral("expand5")));
        values.insert(QStringLiteral("expand4"), depositTotal(depositsAfterSave(values, stored)));
        // id and flag are never taken from the caller; a new room gets a fresh id, flag 4, and a
        // bm_id equal to its own id.
        values.remove(QStringLiteral("id"));
        values.remove(QStringLiteral("flag"));

        recordlog::SaveRequest request;
        request.table = kTable;
        request.isNew = !stored;
        request.id = stored ? id : nextId(db_, kTable);
        if (request.isNew) {
            values.insert(QStringLiteral("id"), request.id);
            values.insert(QStringLiteral("flag"), 4);
            values.insert(QStringLiteral("bm_id"), request.id);
            values.insert(QStringLiteral("ckzj"), values.value(QStringLiteral("expand5")));
        }
        request.values = values;
        request.code = code;
        recordlog::save(db_, s, clock_, request);
        // The other tables are renamed after the room row is logged and before the single commit.
        if (stored && code != oldCode)
            carryCode(oldCode, code);
        tx.commit();
        return {Outcome::success(), request.id};
    } catch (const DbError& e) {
        return {dbReadFailure(e)};
    }
}

// A room whose expand10 is set can't be deleted; any other follows the audit rule. A missing room
// fails with an empty message.
Outcome RoomRecords::checkDelete(const Session& s, qint64 id) {
    if (Outcome right = guards::mayOperateData(s); !right)
        return right;
    try {
        const std::optional<Row> room = find(id);
        if (!room)
            return Outcome::failure({});
        if (room->boolean(QStringLiteral("expand10")))
            return Outcome::failure(kRentedNoDelete);
        return guards::notAuditedByAnother(s, room->text(QStringLiteral("js_man")));
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

Outcome RoomRecords::remove(const Session& s, qint64 id) {
    if (Outcome allowed = checkDelete(s, id); !allowed)
        return allowed;
    try {
        // The code logged with the removal is read again once checkDelete has found the room.
        const QString code = find(id)->text(QStringLiteral("code"));
        recordlog::remove(db_, s, clock_, kTable, id, code);
        return Outcome::success();
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}
