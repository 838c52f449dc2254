#pragma once

#include "database.h"
#include "outcome.h"

#include <QStringList>
#include <functional>

// Makes one statement of a connection fail through the store's fault switch:
// statements are counted from construction (or the last failAt), and the one
// with the chosen number fails.
class StatementFaults {
public:
    explicit StatementFaults(Database& db);
    ~StatementFaults();
    StatementFaults(const StatementFaults&) = delete;
    StatementFaults& operator=(const StatementFaults&) = delete;

    // 0 only counts; k (1-based, counted from this call) fails once.
    void failAt(int k);
    int counted() const { return static_cast<int>(db_.statementsRun() - start_); }

private:
    Database& db_;
    qint64 start_ = 0;
};

// Every table's rows as text, table by table; `except` names tables left out.
QStringList dumpTables(Database& db, const QStringList& except = {});

// The all-or-nothing check of a multi-statement write. Runs `op` once on a
// fresh database prepared by `setup` to count its statements, then once for
// each of them on a fresh database with that statement failing. A run that
// reports failure must leave every table as it was; one that reports success
// (a failure the write may tolerate, such as its log line) must leave the
// tables as the clean run did, the log aside. Returns the statement count.
int expectAllOrNothing(const std::function<void(Database&)>& setup,
                       const std::function<Outcome(Database&)>& op);
