#include "statement_faults.h"

#include "temp_data.h"

#include <QSqlDriver>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

sqlite3* sqliteOf(Database& db) {
    const QVariant v = db.handle().driver()->handle();
    return v.isValid() ? *static_cast<sqlite3* const*>(v.constData()) : nullptr;
}

bool isStatement(int action) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return true;
    default:
        return false;
    }
}

} // namespace

StatementFaults::StatementFaults(Database& db) : handle_(sqliteOf(db)) {
    EXPECT_TRUE(handle_) << "no SQLite handle";
    if (handle_)
        sqlite3_set_authorizer(static_cast<sqlite3*>(handle_), &StatementFaults::authorize, this);
}

StatementFaults::~StatementFaults() {
    if (handle_)
        sqlite3_set_authorizer(static_cast<sqlite3*>(handle_), nullptr, nullptr);
}

void StatementFaults::failAt(int k) {
    failAt_ = k;
    counted_ = 0;
}

int StatementFaults::authorize(void* self, int action, const char*, const char*, const char*,
                               const char*) {
    auto* faults = static_cast<StatementFaults*>(self);
    if (!isStatement(action))
        return SQLITE_OK;
    if (++faults->counted_ == faults->failAt_) {
        faults->failAt_ = 0;
        return SQLITE_DENY;
    }
    return SQLITE_OK;
}

QStringList dumpTables(Database& db, const QStringList& except) {
    QStringList out;
    for (const Row& t : db.select(QStringLiteral("select name from sqlite_master where "
                                                 "type='table' and name not like 'sqlite%' "
                                                 "order by name"))) {
        const QString table = t.text(QStringLiteral("name"));
        if (except.contains(table))
            continue;
        for (const Row& r :
             db.select(QStringLiteral("select * from %1 order by rowid").arg(table))) {
            QStringList cells;
            for (int i = 0; i < r.columnCount(); ++i)
                cells << r.valueAt(i).toString();
            out << table + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

int expectAllOrNothing(const std::function<void(Database&)>& setup,
                       const std::function<Outcome(Database&)>& op) {
    const QStringList log{QStringLiteral("log1")};
    int statements = 0;
    QStringList cleanResult;
    {
        TempData data;
        auto db = data.openDb();
        setup(*db);
        StatementFaults faults(*db);
        const Outcome o = op(*db);
        EXPECT_TRUE(o.ok) << "the clean run failed: " << o.message.toStdString();
        statements = faults.counted();
        faults.failAt(-1);
        cleanResult = dumpTables(*db, log);
    }
    EXPECT_GT(statements, 1);
    int refused = 0;
    for (int k = 1; k <= statements; ++k) {
        TempData data;
        auto db = data.openDb();
        setup(*db);
        const QStringList before = dumpTables(*db);
        Outcome o;
        {
            StatementFaults faults(*db);
            faults.failAt(k);
            o = op(*db);
        }
        if (o.ok) {
            EXPECT_EQ(dumpTables(*db, log), cleanResult) << "statement " << k;
        } else {
            ++refused;
            EXPECT_EQ(dumpTables(*db), before)
                << "statement " << k << ": " << o.message.toStdString();
        }
    }
    // Only the log line may fail without failing the write.
    EXPECT_GE(refused, statements - 3);
    return statements;
}
