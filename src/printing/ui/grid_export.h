#pragma once

#include <QString>
#include <functional>

class DataGrid;
class Prompt;
class TDM;

// Opens a file with the desktop's default application; false when none can.
using OpenFile = std::function<bool(const QString& path)>;
bool openWithDesktop(const QString& path);
// The message after a file was written that no program could open: where it
// is first, then why it did not open.
QString exportedButNotOpened(const QString& path);

// The export of a grid ("用Excel导出数据"): what the grid shows (its shown
// columns in their order with their captions, every row after the filter in
// the shown order) goes to a new workbook in the data folder's export/, which
// then opens. Without the export right: "没有导出权力！". The file is named
// after `name`, or the current function title when `name` is empty.
void exportGrid(const TDM& tdm, Prompt& prompt, DataGrid& grid, const QString& name = {},
                const OpenFile& open = openWithDesktop);

// Makes the grid's export requests (its popup item) run exportGrid; the data
// module and the prompt must outlive the grid.
void connectGridExport(const TDM& tdm, Prompt& prompt, DataGrid& grid, const QString& name = {});
