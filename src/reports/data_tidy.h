#pragma once

#include "outcome.h"

#include <QString>
#include <functional>
#include <vector>

class Database;

// "数据整理": every copied value (room type name, occupancy, tenant names and
// phones, room codes and buildings, contract numbers) rewritten from its
// master record, after a room code changed or a check-in was corrected.
namespace data_tidy {

inline const QString kQuestion =
    QStringLiteral("数据整理功能将整理因改变房号或入住错误,导致的系统关联性错误进行自动修复!");
inline const QString kDone = QStringLiteral("数据整理完成!");

// Stages 0 to 5, then the closing steps, which run even after a stage failed.
inline constexpr int kStages = 6;
inline constexpr int kClosing = kStages;

// The stage that runs and how far it is: a statement or a row of it.
using Progress = std::function<void(int stage, int done, int total)>;

// One stage in one transaction; the rows it changed. Throws DbError.
int runStage(Database& db, int stage, const Progress& progress = {});

struct Tidied {
    Outcome outcome;          // kDone, or which stage failed and why
    std::vector<int> changed; // rows changed by each stage that ran, closing last
};
// The stages in order; a failing stage is rolled back and ends the stages,
// the closing steps still run.
Tidied run(Database& db, const Progress& progress = {});

} // namespace data_tidy
