#pragma once

#include "money.h"
#include "outcome.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

class Clock;
class Database;
struct Session;
struct Settings;

// The room swap: the tenant moves to a vacant room; deposits, cycle, contract
// end and paid-up date go along, nothing is charged. The old room gets a
// check-out record with equal previous and final readings.
namespace tenancy {

inline const QString kNewRoomTaken = QStringLiteral("该房间已经有人住，请选择其他房间！");
inline const QString kNoNewRoom = QStringLiteral("房号不能为空!");
QString roomNotLet(const QString& roomCode);

struct SwapDraft {
    qint64 oldRoomId = 0;
    QString oldRoomCode;
    QDate oldPaidUntil; // the old room's zjyxq, carried to the new room
    Money oldRoomRent;
    Money oldRoomBalance;
    QVariantMap oldTenancy; // the current tenancy of the old room
    QVariantMap checkout;   // the tf row written for the old room
    QVariantMap tenancy;    // the new tenancy (client_into); no room until one is chosen
};

class RoomSwap {
public:
    RoomSwap(Database& db, const Settings& settings, const Session& session, const Clock& clock)
        : db_(db), settings_(settings), session_(session), clock_(clock) {}

    // The swap of the room's current tenancy as the form opens with it; the
    // refusal when the room has none. Throws DbError.
    std::optional<SwapDraft> open(qint64 oldRoomId, QString* refusal = nullptr) const;
    // Puts the chosen room into the new tenancy; refused while it has a
    // current tenancy. Throws DbError.
    Outcome chooseNewRoom(SwapDraft& draft, qint64 newRoomId) const;
    // Ends the old tenancy with its check-out record, frees the old room, lets
    // the new one and moves the client; all or nothing.
    Outcome confirm(SwapDraft& draft) const;

private:
    Outcome write(SwapDraft& draft) const;

    Database& db_;
    const Settings& settings_;
    const Session& session_;
    const Clock& clock_;
};

} // namespace tenancy
