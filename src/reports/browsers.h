#pragma once

#include "journal.h"
#include "outcome.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <vector>

class Database;
struct FieldNames;

// The read-only browsing lists ("数据浏览"): bills, collections, check-ins,
// check-outs, room equipment and the operation log, each over a period and
// one or two search boxes. A window and the command line share the query and
// the columns, so the CSV shows what the grid shows.
namespace browsers {

enum class Kind { Readings, Checkins, Collections, Checkouts, Equipment, OperationLog };

// The search of one list; what a kind does not use is ignored. Lists by month
// (Readings, Collections) take the months of `from` and `to`.
struct Request {
    QDate from;
    QDate to;
    QString code = {};   // "内部编码："
    QString room = {};   // "房号：", "操作房号："
    QString client = {}; // "租户名称："
};

struct Query {
    QString sql;
    QVariantList values;
};

// The refusal of a reversed period where the list has one, else success.
Outcome check(Kind kind, const Request& request);
Query query(const Database& db, Kind kind, const Request& request);

enum class Footer { None, Count, Sum };

struct Column {
    QString field;
    QString caption;
    journal::ColumnKind kind = journal::ColumnKind::Text;
    Footer footer = Footer::None;
    int decimals = 2;    // of a sum
    bool tick = false;   // a yes/no column shown as a tick box
    bool hidden = false; // in the grid but not shown
};

// The list's columns in their order; fee, meter and equipment captions follow
// fields.ini.
std::vector<Column> columns(Kind kind, const FieldNames& names);
// The footer label of the count column.
QString countLabel(Kind kind);
// The window's title.
QString title(Kind kind);

// Rows the list shows drawn in money green (paid bills, let rooms); empty
// when no row is.
QString greenField(Kind kind);

struct Csv {
    Outcome outcome;
    QString text; // the shown columns' captions, then one line per row
};
Csv csv(Database& db, const FieldNames& names, Kind kind, const Request& request);

} // namespace browsers
