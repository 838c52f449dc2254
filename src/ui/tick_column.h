#pragma once

#include <QString>
#include <functional>

class DataGrid;
class QueryModel;

// A tick-box column of a list whose tick lives in the store (a bill chosen
// for a bulk run, say): a click on the box, or the space bar on the row,
// writes the opposite tick through `write` and shows it at once. `write`
// returns false when the store refused; the tick then stays as it was.
using TickWriter = std::function<bool(qint64 id, bool ticked)>;
void connectTickColumn(DataGrid& grid, QueryModel& model, const QString& field, TickWriter write);
