#pragma once

#include "outcome.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Clock;
class Database;
struct Session;
namespace sheet {
struct Sheet;
}

// The client import: sheet rows staged in plcb (glc name, fw_code phone,
// zkhname identity-card number), then checked and saved as clients. Staged
// client rows are the plcb rows without a room (fw_id null); batch meter
// reading clears the table and never leaves such rows.
namespace client_import {

inline const QString kStaged = QStringLiteral("数据导入完毕！");
inline const QString kNotASheet = QStringLiteral("请选择EXCEL数据表格！");
inline const QString kSaved = QStringLiteral("处理完毕！");
inline constexpr int kFirstRow = 2;
inline constexpr int kLastRow = 1000;

// Called with the rows done and the rows in all, between rows.
using Progress = std::function<void(int done, int total)>;

struct StagedRow {
    QString name;
    QString phone;
    QString idNumber;
};

struct StageResult {
    Outcome outcome;   // kStaged, or why nothing was staged
    int rows = 0;      // rows staged
    QStringList notes; // what was left out (rows past the last, cut texts)
};

// The rows 2..1000 of a sheet that have a name, trimmed.
std::vector<StagedRow> stageRows(const sheet::Sheet& sheet);

// Reads rows 2..1000 of the file's first sheet; a row with a name is staged.
// Replaces the client rows staged before; nothing is staged on a failure.
StageResult stage(Database& db, const QString& path, const Progress& progress = {});

std::vector<StagedRow> staged(Database& db);

struct SaveResult {
    Outcome outcome;  // kSaved, or the failure (then nothing was saved)
    QStringList memo; // one line per refused row, numbered by staged row
    int saved = 0;
};

// Saves every staged row with a name and a phone as a client, all or none,
// and empties the staging, so saving twice does not create clients twice.
SaveResult save(Database& db, const Session& s, const Clock& clock, const QString& company,
                const Progress& progress = {});

} // namespace client_import
