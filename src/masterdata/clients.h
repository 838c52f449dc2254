#pragma once

#include "outcome.h"
#include "row.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class Clock;
class Database;
struct Session;
namespace util {
class RegionTable;
}

// Clients are baseinfo rows of flag 2. These are the rules of the client form
// and of the client selection form's quick add.
namespace clients {

inline const QString kHasRoom = QStringLiteral("该客户有对应的房号，不能删除！");
inline const QString kDeleteQuestion = QStringLiteral("是否要删除该客户资料!");
inline const QString kNameRequired = QStringLiteral("客户名称必须输入");
inline const QString kTitle = QStringLiteral("客户资料");

struct Query {
    QString sql;
    QVariantList values;
};

// The client form's list: every active client, or those whose name and
// identity-card number contain the texts.
Query listQuery(const QString& name = {}, const QString& idNumber = {});
// The selection form's list, by name; the room column is the code of the
// client's last room.
Query selectionQuery(const QString& name = {});

// The columns of `values` the client forms may write; the room link, the
// audit marks and the system columns are left out.
QVariantMap editableOf(const QVariantMap& values);

// The values a new client starts with (no id yet).
QVariantMap newClient(const Session& s, const Clock& clock, const QString& company);

// Fills native place, birth date and sex from an identity-card number that
// checks; the native place only when its region is known. False, and nothing
// changed, when the number does not check.
bool applyIdNumber(const QString& number, const util::RegionTable& regions, QVariantMap& values);

struct Saved {
    Outcome outcome;
    qint64 id = 0;
};

// The client form's save: the data right, name and identity-card number
// required, the phone trimmed, logged; id 0 inserts with newClient's values
// under what the form holds.
Saved save(Database& db, const Session& s, const Clock& clock, const QString& company, qint64 id,
           QVariantMap values);

// The selection form's "保存并选择": the data right and a name are all it asks.
Saved quickAdd(Database& db, const Session& s, const Clock& clock, const QString& company,
               QVariantMap values);

// A refusal, or success: the window asks kDeleteQuestion and calls remove().
Outcome checkDelete(Database& db, const Session& s, qint64 id);
// Checks again inside the transaction, so a client who checked in meanwhile
// is still refused.
Outcome remove(Database& db, const Session& s, const Clock& clock, qint64 id);

} // namespace clients
