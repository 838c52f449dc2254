#pragma once

#include "outcome.h"

#include <QStringList>
#include <QTextStream>
#include <QVariantMap>
#include <functional>
#include <memory>

class Row;
class TDM;

// One run of a command: its arguments, the data folder and the two streams.
struct CliRun {
    QStringList args;
    QString dir;
    QTextStream& out;
    QTextStream& err;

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
