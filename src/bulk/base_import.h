#pragma once

#include "outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <vector>

class Clock;
class Database;
struct FieldNames;
namespace sheet {
struct Sheet;
}
namespace util {
class RegionTable;
}

// Quick creation of base data: a landlord's sheet of buildings, rooms, tenants
// and what they have paid, staged in drb, then checked line by line and turned
// into buildings, rooms, clients and tenancies.
namespace base_import {

inline const QString kTitle =
    QStringLiteral("快速创建基础数据(包括批量创建楼栋信息、房屋信息、客户资料、入住信息)");
inline const QString kImported = QStringLiteral("数据导入完毕！");
inline const QString kChooseSheet = QStringLiteral("请选择EXCEL数据表格！");
inline const QString kProcessed = QStringLiteral("处理完毕！");
inline constexpr int kFirstSheetRow = 3; // rows 1 and 2 are headings
inline constexpr int kLastSheetRow = 3000;
inline const QString kNoLines = QStringLiteral("没有读到资料：表格第3行起第1列(楼栋号)都是空的");

using Progress = std::function<void(int done, int total)>;

// The sheet's 30 columns in order, each with its drb column, its grid caption
// and its band (0 client data, 1 present state of the room, 2 tenancy).
struct Column {
    QString field;
    QString caption;
    int band = 0;
    enum class Kind { Text, Number, Date } kind = Kind::Text;
};
std::vector<Column> columns(const FieldNames& names);
// The drb columns of the sheet's 30 columns, in order.
const QStringList& sheetFields();
const QStringList& bandCaptions();

// The staged rows one run works on: drb ids first..last (drb keeps earlier
// imports; only the rows of the last import or the template row are shown).
struct Staged {
    qint64 first = 0;
    qint64 last = -1;
    bool isEmpty() const { return last < first; }
};
struct Query {
    QString sql;
    QVariantList values;
};
Query stagedQuery(const Staged& staged);

// The sheet read into staging lines, without the database. A date cell that
// holds something other than a date stops the reading there: `error` is the
// message and the lines before it are kept.
struct Staging {
    std::vector<QVariantMap> lines;
    QString error;
};
Staging stageSheet(const sheet::Sheet& sheet);

// "打开并另存快速创建基础资料的Excel模板": drb emptied and given the sample line,
// which is written with the two heading rows as the template workbook at
// `path`. The value is the sample's staged range; failure names the reason.
struct Template {
    Outcome outcome;
    Staged staged;
};
Template writeTemplate(Database& db, const Clock& clock, const FieldNames& names,
                       const QString& path);

// "导入资料": rows 3 to 3000 of the first worksheet appended to drb. A date
// error is reported in `dateError`; the rows before it stay. A sheet that
// gives no line, or has rows after row 3000, is imported with a note.
struct Imported {
    Outcome outcome;
    Staged staged;
    int lines = 0;
    QString dateError;
    QStringList notes; // no line read, rows after row 3000, texts cut short
};
Imported importSheet(Database& db, const QString& path, const Progress& progress = {});

// "审核并保存": every staged line checked, its building, room, client and
// tenancy created; the memo has a line for every line refused or only partly
// processed. All lines are written together: a database failure writes none.
struct Saved {
    Outcome outcome;
    QStringList memo;
    int buildings = 0;
    int rooms = 0;
    int clients = 0;
    int tenancies = 0;
};
Saved save(Database& db, const Clock& clock, const util::RegionTable& regions, const Staged& staged,
           const Progress& progress = {});

} // namespace base_import
