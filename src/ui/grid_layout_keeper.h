#pragma once

#include "grid_layout.h"

class Database;
class DataGrid;
class Prompt;
class QDialog;

// One grid's saved column layout for the signed-in operator in a window:
// applied once the grid has its columns, saved once when the window finishes
// or the keeper goes (a window closed by done() is destroyed later and must
// not save twice), and edited through "字段显示自定义".
// The window owns the keeper. With no layout database nothing is kept.
class GridLayoutKeeper {
public:
    GridLayoutKeeper(QDialog& window, DataGrid& grid, Database* layoutDb, LayoutKey key);
    ~GridLayoutKeeper();
    GridLayoutKeeper(const GridLayoutKeeper&) = delete;
    GridLayoutKeeper& operator=(const GridLayoutKeeper&) = delete;

    void apply();
    void save();
    // The column chooser, then the layout as the operator left it.
    void defineColumns(Prompt& prompt);

private:
    QDialog& window_;
    DataGrid& grid_;
    Database* db_;
    LayoutKey key_;
    bool saved_ = false;
};
