#pragma once

#include "clock.h"
#include "outcome.h"

#include <QStringList>
#include <QTextStream>
#include <QVariantMap>
#include <functional>
#include <memory>

class Row;
class TDM;

// The clock of a run: the real one, or the operator's day given with
// `--today` for work entered after the fact; the time of day stays the real one.
class OperatorClock final : public Clock {
public:
    QDateTime now() const override;
    void setDay(QDate day) { day_ = day; }

private:
    QDate day_;
};

// One run of a command: its arguments, the data folder, the two streams and
// the clock every service of the run is given.
struct CliRun {
    QStringList args;
    QString dir;
    QTextStream& out;
    QTextStream& err;
    OperatorClock clock{};

    // The value after `name`; empty when the option is absent.
    QString option(const QString& name) const;
    bool has(const QString& flag) const { return args.contains(flag); }
};

// A command of luanqishe-cli. `usage` is its line in the help text.
struct CliCommand {
    QString name;
    QString usage;
    std::function<int(CliRun&)> run;
};

// Takes `--today yyyy-MM-dd` into the run's clock; false after printing the
// refusal of a date that is none.
bool takeOperatorDay(CliRun& run);

// False, with the reason on err, when the folder holds no fw.db and its
// login.ini names no database server.
bool databaseIsThere(const QString& dir, QTextStream& err);

// The commands that work on a business database open it through this: the
// folder's fw.db connected and an operator signed in. The operator is
// `--operator CODE` ("system" when absent) and its password is read from the
// environment variable LUANQISHE_PASSWORD (empty when unset), never from the
// command line, where other users of the machine could read it. Null after
// printing the reason on err.
std::unique_ptr<TDM> openSignedIn(CliRun& run);

// One written row as a JSON object on one line, values typed as stored.
void printJsonRow(QTextStream& out, const Row& row);
void printJsonRow(QTextStream& out, const QVariantMap& row);

// Long work's progress on err: a bar redrawn in place on a terminal, one line
// per step elsewhere (a log). `done` of `total`, with what is being done.
std::function<void(qint64 done, qint64 total, const QString& label)> progressBar(QTextStream& err);

// Prints a refusal the way every command does and gives the exit code.
int refuse(CliRun& run, const QString& message, int code = 2);
