#include "bulk_audit.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "session.h"

#include <array>

namespace bulk_audit {

namespace {

const QString kNoRight = QStringLiteral("你没数据审核权力，不能审核或取消审核！");

struct Documents {
    const char* table;
    const char* dateColumn;
    const char* condition; // besides the date range; empty for none
};

// In the order the marks are written.
constexpr std::array<Documents, kSteps> kDocuments = {{
    {"client_into", "kdrq", ""},
    {"baseinfo", "expand9", "flag=23"},
    {"baseinfo", "expand9", "flag=8"},
    {"baseinfo", "expand9", "flag=29"},
    {"tf", "tfdate", ""},
    {"cb", "cldate", "isover=1"},
    {"bfy", "expand9", ""},
}};

// The stored dates compared as text from the first day up to the day after
// the last: a time of day on the last day still counts, and the date
// indexes serve the range.
QString markSql(const Documents& d) {
    QString sql = QStringLiteral("update %1 set js_man=?,js_date=? where %2>=? and %2<?")
                      .arg(QLatin1String(d.table), QLatin1String(d.dateColumn));
    if (*d.condition)
        sql += QStringLiteral(" and ") + QLatin1String(d.condition);
    return sql;
}

} // namespace

Outcome run(Database& db, const Session& s, const Clock& clock, const QDate& from, const QDate& to,
            const Progress& progress) {
    if (!s.mayAudit())
        return Outcome::failure(kNoRight);
    if (!from.isValid() || !to.isValid() || from > to)
        return Outcome::failure(kBadRange);
    // A bulk audit is marked with the day it was run, not the moment.
    const QVariantList values{s.operatorName, clock.today(), from, to.addDays(1)};
    try {
        Transaction tx(db);
        int step = 0;
        for (const Documents& d : kDocuments) {
            db.exec(markSql(d), values);
            if (progress)
                progress(++step, kSteps);
        }
        tx.commit();
        return Outcome::success(kDone);
    } catch (const DbError& e) {
        return dbWriteFailure(e);
    }
}

} // namespace bulk_audit
