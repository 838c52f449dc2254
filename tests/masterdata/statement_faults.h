#pragma once

#include "database.h"
#include "outcome.h"

#include <QStringList>
#include <functional>

// Makes one statement of a connection fail as if the engine had refused it:
// every statement that reads or writes (select, insert, update, delete,
// begin/commit/rollback, savepoints) is counted as it is prepared, and the
// one with the chosen number is refused.
class StatementFaults {
public:
    explicit StatementFaults(Database& db);
    ~StatementFaults();
    StatementFaults(const StatementFaults&) = delete;
    StatementFaults& operator=(const StatementFaults&) = delete;

    // 0 only counts; k (1-based, counted from this call) fails once.
    void failAt(int k);
    int counted() const { return counted_; }

private:
    static int authorize(void* self, int action, const char*, const char*, const char*,
                         const char*);
    void* handle_ = nullptr;
    int counted_ = 0;
    int failAt_ = 0;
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
