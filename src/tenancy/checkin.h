#pragma once

#include "outcome.h"

#include <QString>
#include <QVariantMap>
#include <optional>

class Clock;
class Database;
struct Session;
struct Settings;

// Check-in: a vacant room becomes rented by a new tenancy. The window and the
// command line keep the tenancy being entered as a column map (see
// new_tenancy.h) and call the rules below as the user leaves each box.
namespace tenancy {

inline const QString kStartAfterEnd = QStringLiteral("开始日期不能大于结束日期");
inline const QString kNoSuchClient = QStringLiteral("该客户不存在,请重新选择客户!");
QString roomAlreadyRented(const QString& roomCode);

// The settlement day typed in "每月结算时间：": a day up to 31, 0 (or "00",
// the same here) for the month's end, -1 to take it from the start date.
// None for anything else.
std::optional<int> paydayFromText(const QString& text);

class Checkin {
public:
    Checkin(Database& db, const Settings& settings, const Session& session, const Clock& clock)
        : db_(db), settings_(settings), session_(session), clock_(clock) {}

    // The tenancy of the room as the form opens with it: the new-tenancy
    // defaults for today, the room loaded, dates and first charge computed.
    // Throws DbError; an empty map when the id names no room.
    QVariantMap open(qint64 roomId) const;

    // After the start date, the end date or the settlement day was left (and
    // on opening): a settlement day of -1 is resolved from the start, the
    // period ends are worked out from the start date, then the first charge.
    void recompute(QVariantMap& tenancy) const;
    // After the cycle was left: the period ends of the new cycle and the first
    // charge; the utilities' date is not touched.
    void cycleChanged(QVariantMap& tenancy) const;
    // After a deposit, a fee item or the rent charged was left: the deposit
    // total and the amount due from the amounts as they stand; all of it counts
    // as received.
    void amountsChanged(QVariantMap& tenancy) const;
    // After the amount received was left: what is still owed.
    static void receivedChanged(QVariantMap& tenancy);

    // Writes the tenancy: room rented at the tenancy's rent and deposits, the
    // client linked, the room's balance set and its special mark cleared, the
    // log row, and the tenancy row last; all or nothing. The map gets the id,
    // contract and document numbers written.
    Outcome confirm(QVariantMap& tenancy) const;

private:
    void firstCharge(QVariantMap& tenancy) const;
    Outcome check(const QVariantMap& tenancy) const;
    Outcome write(QVariantMap& tenancy) const;

    Database& db_;
    const Settings& settings_;
    const Session& session_;
    const Clock& clock_;
};

} // namespace tenancy
