/*
 * Runs a multi-statement write once to count its statements, then again on fresh databases with
 * each statement in turn made to fail, and checks every table against either the clean result or
 * the untouched start. StatementFaults drives the store's fault switch and statement counter.
 * dumpTables turns all tables into sorted text, so two database states compare as plain lists.
 */
#include "statement_faults.h"

#include "temp_data.h"

#include <gtest/gtest.h>

// start_ holds the counter at construction, so counted() gives the statements run since then.
StatementFaults::StatementFaults(Database& db) : db_(db), start_(db.statementsRun()) {}

StatementFaults::~StatementFaults() {
    // Turns the switch off so no failure outlives this object and hits later statements on the
    // same connection.
    db_.failStatementAfter(0);
}

void StatementFaults::failAt(int k) {
    start_ = db_.statementsRun();
    // A negative k is clamped to 0, which only counts.
    db_.failStatementAfter(k > 0 ? k : 0);
}

// Every table's rows, each table's sorted: engines give rows in orders of
// their own, and what matters is that the same rows are there.
QStringList dumpTables(Database& db, const QStringList& except) {
    QStringList out;
    for (const QString& table : db.tables()) {
        if (except.contains(table))
            continue;
        QStringList lines;
        for (const Row& r : db.select(QStringLiteral("select * from %1").arg(table))) {
            QStringList cells;
            for (int i = 0; i < r.columnCount(); ++i)
                cells << r.valueAt(i).toString();
            // One line per row: table t with cells 1 and a gives "t:1|a".
            lines << table + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
        lines.sort();
        out << lines;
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
        // Read before dumpTables, whose selects would also be counted.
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
            // Scoped so the destructor turns the switch off before the dumps below run.
            StatementFaults faults(*db);
            faults.failAt(k);
            o = op(*db);
        }
        if (o.ok) {
            EXPECT_EQ(dumpTables(*db, log), cleanResult) << "statement " << k;
        } else {
            ++refused;
            // Compared over every table, the log included, so a refused write may not leave even
            // its log line behind.
            EXPECT_EQ(dumpTables(*db), before)
                << "statement " << k << ": " << o.message.toStdString();
        }
    }
    // Only the log line may fail without failing the write.
    EXPECT_GE(refused, statements - 3);
    return statements;
}
