#pragma once

#include "journal.h"

#include <QString>

// The journal as comma-separated text: the grid's captions, then one line per
// journal line as the grid shows it (amounts with two decimals).
namespace journal {

// Builds the journal for the request and reads it back with its filter.
// On a refusal the outcome carries the message and `text` is empty.
struct Csv {
    Outcome outcome;
    QString text;
};
Csv csv(Database& db, const FieldNames& names, const Request& request);

// A value as the grid shows it: amounts with two decimals, dates without time.
QString csvCell(const QVariant& value, ColumnKind kind);

// One field quoted when it holds a comma, a quote or a line break.
QString csvField(const QString& value);

} // namespace journal
