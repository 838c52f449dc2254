#include "grid_reload.h"

#include "data_grid.h"
#include "prompt.h"
#include "query_model.h"

void reloadGrid(DataGrid& grid, QueryModel& model, Database& db, Prompt& prompt, const QString& sql,
                const QVariantList& values) {
    if (const QString error = loadQuery(db, model, sql, values); !error.isEmpty())
        prompt.warning(QStringLiteral("数据库操作失败：") + error);
    if (model.rowCount() > 0)
        grid.selectSourceRow(0);
}
