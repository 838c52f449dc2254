/*
 * Exports what a data grid shows and then opens the file. The export right is checked, every
 * pending row of the grid's model is loaded, and the view's shown columns go to exportTable in
 * their visual order. If that fails, a warning is shown; if the written file cannot be opened, its
 * path is shown instead.
 */
#include "grid_export.h"

#include "data_grid.h"
#include "prompt.h"
#include "table_export.h"
#include "tdm.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QTableView>
#include <QUrl>

namespace {

QList<int> shownColumns(const QTableView& view) {
    const QHeaderView* header = view.horizontalHeader();
    QList<int> columns;
    // Goes by visual position, so columns come out in the order the user arranged them, and hidden
    // sections are left out.
    for (int v = 0; v < header->count(); ++v)
        if (const int logical = header->logicalIndex(v); !header->isSectionHidden(logical))
            columns << logical;
    return columns;
}

// A list that loads as it scrolls is exported whole.
void loadAllRows(DataGrid& grid) {
    QAbstractItemModel* model = grid.model();
    // Fetches on the root index until the grid's model has nothing more to load; the export itself
    // reads the view's model.
    while (model && model->canFetchMore({}))
        model->fetchMore({});
}

QString exportName(const TDM& tdm, const QString& name) {
    if (!name.isEmpty())
        return name;
    const QString title = tdm.session().functionTitle;
    // Falls back to a fixed name when there is no function title either.
    return title.isEmpty() ? QStringLiteral("导出数据") : title;
}

} // namespace

QString exportedButNotOpened(const QString& path) {
    return QStringLiteral("数据已导出到文件：\n") + path +
           QStringLiteral("\n\n未发现安装了 Excel !没有可以打开该文件的程序。");
}

bool openWithDesktop(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void exportGrid(const TDM& tdm, Prompt& prompt, DataGrid& grid, const QString& name,
                const OpenFile& open) {
    // Checked here before any rows are fetched; exportTable checks the right again.
    if (!tdm.session().mayExport()) {
        prompt.warning(kNoExportRight);
        return;
    }
    loadAllRows(grid);
    const util::TextResult written =
        exportTable(tdm, exportName(tdm, name), *grid.view()->model(), shownColumns(*grid.view()));
    if (!written.ok()) {
        prompt.warning(written.error);
        return;
    }
    // open is a parameter, openWithDesktop by default; a false result still counts as a successful
    // export.
    if (!open(written.value))
        prompt.info(exportedButNotOpened(written.value));
}

void connectGridExport(const TDM& tdm, Prompt& prompt, DataGrid& grid, const QString& name) {
    // The lambda keeps references to tdm and prompt, and the connection ends with the grid because
    // the grid is the context object; it always opens with openWithDesktop.
    QObject::connect(&grid, &DataGrid::exportRequested, &grid,
                     [&tdm, &prompt, &grid, name] { exportGrid(tdm, prompt, grid, name); });
}
