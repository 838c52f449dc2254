#pragma once

#include "outcome.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class Clock;
class Database;
struct Session;

// Every client ever registered, active or not, newest first, with the room
// they were last linked to and when they came and left.
namespace rental_history {

inline const QString kDeleteQuestion = QStringLiteral("是否要删除该租户资料？");

struct Query {
    QString sql;
    QVariantList values;
};

// Clients whose name, phone and identity-card number contain the texts
// (empty texts match every client).
Query listQuery(const QString& name = {}, const QString& phone = {}, const QString& idNumber = {});

struct Change {
    qint64 id = 0;
    QDate checkIn;       // zjyxq
    QDate checkOut;      // js_date
    bool present = true; // istrue
};

// Stores the dates and the "still here" mark kept by hand in this history.
Outcome save(Database& db, const Session& s, const Clock& clock, const Change& change);
// Deletes the client record, whatever tenancies it still has.
Outcome remove(Database& db, const Session& s, const Clock& clock, qint64 id);

} // namespace rental_history
