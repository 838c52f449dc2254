/*
 * Ties one grid's saved layout to a window: apply and defineColumns read through a store on the
 * layout database, and save writes back once, on the window's finished signal or in the
 * destructor, whichever comes first.
 */
#include "grid_layout_keeper.h"

#include "data_grid.h"
#include "fields_dialog.h"
#include "grid_layout_store.h"

#include <QDialog>

GridLayoutKeeper::GridLayoutKeeper(QDialog& window, DataGrid& grid, Database* layoutDb,
                                   LayoutKey key)
    : window_(window), grid_(grid), db_(layoutDb), key_(std::move(key)) {
    QObject::connect(&window, &QDialog::finished, &window, [this] { save(); });
}

GridLayoutKeeper::~GridLayoutKeeper() {
    save();
}

void GridLayoutKeeper::apply() {
    if (GridLayoutStore store(db_); store.available())
        grid_.applyLayout(store, key_);
}

void GridLayoutKeeper::save() {
    if (saved_)
        return;
    // The flag is set before the write, so a failed write is not tried again by the later call.
    saved_ = true;
    GridLayoutStore store(db_);
    if (store.available())
        grid_.saveLayout(store, key_);
}

void GridLayoutKeeper::defineColumns(Prompt& prompt) {
    GridLayoutStore store(db_);
    TfrmFields dialog(store, key_, grid_.layoutColumns(), prompt, &window_);
    dialog.exec();
    apply();
}
