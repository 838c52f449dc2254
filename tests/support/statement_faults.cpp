/*
 * Makes SQL statements fail on a SQLite connection, to test that operations are all-or-nothing.
 * StatementFaults hooks the connection's authorizer and statement trace: the trace counts
 * statements as they start, and the authorizer refuses the one whose number failAt set.
 * expectAtomic drives it: it runs an operation once to count its statements, then once per
 * statement with that one refused. Each run compares dumpTables snapshots taken before and after.
 */
#include "statement_faults.h"

#include <QSqlDriver>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Qt exposes the driver's native handle as a QVariant typed sqlite3*, and any other driver yields
// null.
sqlite3* handleOf(Database& db) {
    const QVariant v = db.handle().driver()->handle();
    return v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3* const*>(v.constData())
               : nullptr;
}

} // namespace

// Both hooks get this object as context, so it must stay alive while statements run on the
// connection; the destructor unhooks them.
StatementFaults::StatementFaults(Database& db) : handle_(handleOf(db)) {
    auto* h = static_cast<sqlite3*>(handle_);
    EXPECT_TRUE(h) << "no SQLite handle";
    if (!h)
        return;
    sqlite3_set_authorizer(h, &StatementFaults::authorize, this);
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &StatementFaults::traced, this);
}

StatementFaults::~StatementFaults() {
    if (auto* h = static_cast<sqlite3*>(handle_)) {
        sqlite3_set_authorizer(h, nullptr, nullptr);
        sqlite3_trace_v2(h, 0, nullptr, nullptr);
    }
}

void StatementFaults::failAt(int statement) {
    failAt_ = statement;
    started_ = 0;
    fired_ = false;
}

// Statements are prepared one at a time and run before the next is prepared,
// so the authorizer calls between two starts belong to the next statement.
int StatementFaults::authorize(void* self, int, const char*, const char*, const char*,
                               const char*) {
    auto* f = static_cast<StatementFaults*>(self);
    // started_ counts statements already begun. With failAt 3 and two started, the first
    // authorizer call of the third statement is denied. Once fired_ is set, no later call is
    // denied.
    if (!f->fired_ && f->failAt_ > 0 && f->started_ + 1 == f->failAt_) {
        f->fired_ = true;
        return SQLITE_DENY;
    }
    return SQLITE_OK;
}

int StatementFaults::traced(unsigned, void* self, void* stmt, void*) {
    // Nested programs of a trigger report "-- " texts; only statements count.
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    if (!sql || qstrncmp(sql, "--", 2) != 0)
        ++static_cast<StatementFaults*>(self)->started_;
    return 0;
}

QStringList dumpTables(Database& db) {
    QStringList out;
    const std::vector<Row> tables = db.select(QStringLiteral(
        "select name from sqlite_master where type='table' and name not like 'sqlite_%' "
        "order by name"));
    for (const Row& t : tables) {
        const QString name = t.text(QStringLiteral("name"));
        // Ordering by rowid keeps the dump stable, so two snapshots compare line by line.
        for (const Row& r :
             db.select(QStringLiteral("select * from %1 order by rowid").arg(name))) {
            QStringList cells{name};
            for (int i = 0; i < r.columnCount(); ++i)
                cells << r.valueAt(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

int expectAtomic(Database& db, const std::function<Outcome()>& op) {
    const QStringList before = dumpTables(db);
    // Every run happens inside a transaction undone afterwards, so each starts
    // from the same state; the operation's own transaction nests in it.
    auto run = [&](int failAt, int* counted) {
        db.begin();
        Outcome o;
        bool fired = false;
        {
            StatementFaults faults(db);
            faults.failAt(failAt);
            o = op();
            fired = faults.fired();
            if (counted)
                *counted = faults.statementsRun();
        }
        // The hooks were removed when the block ended, so the checks below and dumpTables run
        // unhooked: they are neither counted nor refused.
        if (failAt == 0)
            EXPECT_TRUE(o.ok) << "fails without a fault: " << o.message.toStdString();
        else if (!o.ok) {
            EXPECT_FALSE(o.message.isEmpty()) << "statement " << failAt << ": no message";
            EXPECT_EQ(dumpTables(db), before) << "statement " << failAt << " left a partial write";
        } else {
            EXPECT_TRUE(fired) << "statement " << failAt << " was never run";
        }
        // The operation must close its own transaction, leaving only the outer one to roll back.
        EXPECT_EQ(db.transactionDepth(), 1) << "statement " << failAt;
        db.rollback();
    };
    int statements = 0;
    run(0, &statements);
    EXPECT_GT(statements, 1);
    for (int k = 1; k <= statements; ++k)
        run(k, nullptr);
    EXPECT_EQ(dumpTables(db), before);
    return statements;
}
