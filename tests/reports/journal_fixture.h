#pragma once

#include "cli_runner.h"
#include "database.h"
#include "temp_data.h"

#include <QStringList>
#include <memory>

// A data folder with a year (2024) of activity of every kind the journal
// lists, made through the command line's services: check-ins, settlements and
// collections, supplementary fees received and paid out, check-outs with rent
// due and with rent refunded; reservation deposits, other income and other
// expense are their editor's rows. One collected bill has lost its collection
// date.
class JournalFixture {
public:
    JournalFixture();
    const QString& dir() const { return dir_; }
    std::unique_ptr<Database> open() const;

    using Result = CliResult;
    // luanqishe-cli with "--data <folder>" appended.
    Result cli(QStringList args) const;

private:
    void masterData() const;
    void activity() const;
    void documents() const;
    void must(const QStringList& args) const;

    TempData data_;
    QString dir_;
};
