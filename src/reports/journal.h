#pragma once

#include "outcome.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <vector>

class Clock;
class Database;
struct FieldNames;
struct Session;

// "财务流水帐": every movement of money in a date range, one line per document,
// rebuilt into dzday by each query and read back with the window's filters.
namespace journal {

// The collection-date view places lines by when the money moved; the due-date
// view places check-ins by contract start and bills by the start of the billed
// period.
enum class View { Collection, Due };

// The five search boxes; an empty box matches everything.
struct Filter {
    QString room = {};
    QString client = {};
    QString kind = {};
    QString number = {};
    QString memo = {};
};

struct Request {
    QDate from;
    QDate to;
    View view = View::Collection;
    Filter filter = {};
};

// Empties dzday and fills it with the lines of the period, all in one
// transaction; collected bills without a collection date take their reading
// time for good. A kind filter then deletes the lines of other kinds from
// dzday, so the building links only ever show the kinds asked for.
// Refuses a start after the end ("开始日期不能大于结束日期").
Outcome build(Database& db, const Request& request);

// A select over dzday with its values to bind.
struct Query {
    QString sql;
    QVariantList values;
};

// The built lines matching the filter, in date and room order, with the
// looked-up columns the grid shows (payment method, room type, contract start).
Query readBack(const Database& db, const Filter& filter);
// The built lines of one building; the empty building is every line.
Query ofBuilding(const Database& db, const QString& building);

enum class ColumnKind { Text, Money, Whole, Date, DateTime };

struct Column {
    QString field; // column of the read-back query
    QString caption;
    ColumnKind kind = ColumnKind::Text;
    bool fixed = false; // in the band kept at the left
};

// The grid's columns in their order; the fee and deposit captions follow
// fields.ini. The date column is "收费日期" or "应收日期" by view.
std::vector<Column> columns(const FieldNames& names, View view);

// The line's source document: its table and row (0 when there is none).
struct Source {
    QString table;
    qint64 id = 0;
};
Source sourceOf(Database& db, const QString& kind, const QString& documentNumber);

// Audit and cancel the audit of a line's source document, with the shared
// audit rules and messages.
Outcome auditLine(Database& db, const Session& session, const Clock& clock, const QString& kind,
                  const QString& documentNumber);
Outcome cancelAuditLine(Database& db, const Session& session, const Clock& clock,
                        const QString& kind, const QString& documentNumber);

} // namespace journal
