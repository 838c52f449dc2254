#pragma once

#include <QString>
#include <QVariantList>

class Database;
class DataGrid;
class Prompt;
class QueryModel;

// Runs a list window's query into its grid: a failure is shown as
// "数据库操作失败：" with the reason, and the first row is made current.
void reloadGrid(DataGrid& grid, QueryModel& model, Database& db, Prompt& prompt, const QString& sql,
                const QVariantList& values = {});
