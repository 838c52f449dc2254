#pragma once

#include "outcome.h"

#include <QString>
#include <QVariantMap>
#include <optional>

class Clock;
class Database;
struct Session;

// The tenant of a running tenancy: replaced by a new client ("更换新的租户")
// or the tenant's client record corrected ("修改租户资料"), without a
// check-out. The tenancy's dates, amounts and bills stay as they are.
namespace tenant_change {

inline const QString kChangeCaption = QStringLiteral("请输入新的租户资料");
inline const QString kEditCaption = QStringLiteral("修改租户资料");

struct CurrentTenant {
    qint64 tenancyId = 0;
    qint64 clientId = 0;
    QString name;
};

// The client of the room's current tenancy; none when the room is not let.
std::optional<CurrentTenant> currentTenant(Database& db, const QString& roomCode);

struct Saved {
    Outcome outcome;
    qint64 clientId = 0;
};

// Saves the new client (name and identity-card number required), links it to
// the room and makes it the tenant of the room's current tenancy, all or
// nothing. The previous tenant's record is left as it was.
Saved changeTenant(Database& db, const Session& s, const Clock& clock, const QString& company,
                   qint64 roomId, const QString& roomCode, const QVariantMap& client);

// Saves the tenant's client record (its name stays) and copies phone and
// identity-card number into the client's current tenancies, all or nothing.
Outcome editTenant(Database& db, const Session& s, const Clock& clock, qint64 clientId,
                   const QVariantMap& client);

} // namespace tenant_change
