#pragma once

#include "outcome.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <functional>
#include <vector>

class Clock;
class Database;
struct FieldNames;
struct Session;
struct Settings;
namespace sheet {
struct Sheet;
}

// Batch meter reading ("批量抄表处理"): the reading sheet of the rooms that
// still need a bill for a month (work table plcb), its import from a filled
// spreadsheet, and the processing that turns every valid line into the
// month's bill, all in one transaction.
namespace batch_reading {

inline const QString kTitle = QStringLiteral("批量抄表处理");
inline const QString kListed = QStringLiteral("查询完毕！");
inline const QString kImported = QStringLiteral("数据导入完毕！");
inline const QString kProcessed = QStringLiteral("处理完毕！");
inline const QString kChooseSheet = QStringLiteral("请选择EXCEL数据表格！");
inline const QString kDeleteQuestion = QStringLiteral("是否要删除该信息?");
inline const QString kNoLines =
    QStringLiteral("没有读到抄表数据：表格第2行起第1列(抄表月份)都是空的");
inline constexpr int kLastSheetRow = 3000;

// Progress of a long step: done of total.
using Progress = std::function<void(int done, int total)>;

struct Query {
    QString sql;
    QVariantList values;
};
// The sheet as the grid shows it and the processing reads and numbers it: in
// the order it was written, a listing in room order, an import in sheet order.
Query sheetQuery();
// The sheet's columns in their order, with their captions.
struct SheetColumn {
    QString field;
    QString caption;
};
std::vector<SheetColumn> sheetColumns(const FieldNames& names);

// "查询抄表数据": the rooms with a current tenancy and no bill for `month`
// (yyyyMM; with utilities following the rent cycle, only rooms paid up to that
// month), each starting from its last reading. Throws DbError.
int list(Database& db, const Settings& settings, const QString& month,
         const Progress& progress = {});

// The lines of a sheet as plcb rows: rows 2 to 3000, a row without a month
// skipped, readings that are blank or not numbers 0.
std::vector<QVariantMap> stageRows(const sheet::Sheet& sheet);

struct Imported {
    Outcome outcome;
    int lines = 0;
    QStringList notes; // no line read, rows after row 3000, texts cut short
};
// "导入抄表单": rows 2 to 3000 of the first worksheet; a row without a month
// is skipped; a reading that is blank or not a number counts as 0. A sheet
// that gives no line, or has rows after row 3000, is imported with a note.
Imported importSheet(Database& db, const QString& path, const Progress& progress = {});

struct Processed {
    Outcome outcome;         // refused, or a database failure that wrote nothing
    QStringList lines;       // one per refused line, as the result box shows them
    std::vector<qint64> ids; // the bills written
};
// "审核并计算费用": every line checked and turned into a bill; refused lines
// are reported and skipped; the bills of the good lines are written together
// (all or none), with one log line.
Processed process(Database& db, const Session& s, const Clock& clock, const Settings& settings,
                  const Progress& progress = {});

// "单个删除": one line of the sheet.
void deleteLine(Database& db, const QString& month, const QString& roomCode);

// The result box kept between runs: cb_error.txt in the data folder.
QString resultFile(const QString& dataFolder);
// Writes the lines there (a failure is logged and otherwise ignored: the
// lines are still shown) and reads them back for the next opening.
void keepResults(const QString& dataFolder, const QString& text);
QString keptResults(const QString& dataFolder);

} // namespace batch_reading
