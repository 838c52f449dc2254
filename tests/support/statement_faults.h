#pragma once

#include "database.h"
#include "outcome.h"

#include <QStringList>
#include <functional>

// Makes one SQL statement on a connection fail, counted from construction:
// statement k is refused when it is prepared, as a broken disk or a locked
// file would refuse it. A stand-in until Database has such a switch itself.
class StatementFaults {
public:
    explicit StatementFaults(Database& db);
    ~StatementFaults();
    StatementFaults(const StatementFaults&) = delete;
    StatementFaults& operator=(const StatementFaults&) = delete;

    // Starts counting again; 0 fails nothing.
    void failAt(int statement);
    int statementsRun() const { return started_; }
    bool fired() const { return fired_; }

private:
    static int authorize(void* self, int, const char*, const char*, const char*, const char*);
    static int traced(unsigned, void* self, void*, void*);

    void* handle_ = nullptr;
    int failAt_ = 0;
    int started_ = 0;
    bool fired_ = false;
};

// Every row of every table, for comparing a database before and after.
QStringList dumpTables(Database& db);

// Runs op once to count its statements (undone afterwards), then once per
// statement with that statement failing. Each run must either report a
// failure and leave every table as it was, or succeed in spite of the failure
// (a statement whose failure is tolerated, like the log). Returns the number
// of statements of the counting run.
int expectAtomic(Database& db, const std::function<Outcome()>& op);
