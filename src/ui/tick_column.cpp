/*
 * Makes a store-backed boolean column toggle on a click in that column or on the space bar in the
 * view. Both triggers go through one lambda that flips the current row's value and passes it, with
 * the row's id, to the writer. The model is patched only when the writer accepts.
 */
#include "tick_column.h"

#include "data_grid.h"
#include "query_model.h"

#include <QKeyEvent>
#include <QTableView>

namespace {

class SpaceToggles : public QObject {
public:
    SpaceToggles(QObject* parent, std::function<void()> toggle)
        : QObject(parent), toggle_(std::move(toggle)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            toggle_();
            // Consuming the key keeps the view from also handling space itself.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> toggle_;
};

} // namespace

void connectTickColumn(DataGrid& grid, QueryModel& model, const QString& field, TickWriter write) {
    // The model is captured by reference, so it must outlive the view's connections and its
    // filter.
    const auto toggleRow = [&model, field, write](int row) {
        // A negative row means there is no current row; nothing is written.
        if (row < 0)
            return;
        const Row r = model.row(row);
        const bool ticked = !r.boolean(field);
        if (write(r.integer(QStringLiteral("id")), ticked))
            model.patch(row, field, ticked);
    };
    QTableView* view = grid.view();
    // The view's columns are the model's (unlisted ones are only hidden), so
    // the model's header names the clicked column.
    QObject::connect(
        view, &QTableView::clicked, &grid,
        [&grid, &model, field, toggleRow](const QModelIndex& index) {
            const QString clicked =
                model.headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
            if (clicked.compare(field, Qt::CaseInsensitive) == 0)
                toggleRow(grid.currentSourceRow());
        });
    view->installEventFilter(
        new SpaceToggles(view, [&grid, toggleRow] { toggleRow(grid.currentSourceRow()); }));
}
