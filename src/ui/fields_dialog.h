#pragma once

#include "grid_layout.h"
#include "grid_layout_store.h"

#include <QDialog>
#include <vector>

class Prompt;
class QProgressBar;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// "字段显示自定义": the operator ticks which columns of a grid are shown. The
// first opening creates one row per grid column; "重新获取字段" creates them
// anew from the grid as it stands. Each tick is saved at once; "确定" closes
// and the caller applies the layout. With no layout database it says
// "字段数据库连接异常！" and closes.
class TfrmFields : public QDialog {
    Q_OBJECT
public:
    TfrmFields(GridLayoutStore& store, LayoutKey key, std::vector<LayoutColumn> gridColumns,
               Prompt& prompt, QWidget* parent = nullptr);

protected:
    TfrmFields(GridLayoutStore& store, LayoutKey key, std::vector<LayoutColumn> gridColumns,
               Prompt& prompt, GridLayoutStore::RowKind kind, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void refetch();
    void load();
    void saveTick(QStandardItem* item);

    GridLayoutStore& store_;
    LayoutKey key_;
    std::vector<LayoutColumn> columns_;
    Prompt& prompt_;
    GridLayoutStore::RowKind kind_;
    QStandardItemModel* rows_;
    QTableView* grid_;
    QProgressBar* progress_;
    bool started_ = false;
    bool loading_ = false;
};

// The same dialog for the journal's grid, whose hidden columns are kept in the
// main database; its rows carry only the caption and are shown by default.
class TfrmFields_1 final : public TfrmFields {
    Q_OBJECT
public:
    TfrmFields_1(GridLayoutStore& mainDbStore, LayoutKey key,
                 std::vector<LayoutColumn> journalColumns, Prompt& prompt,
                 QWidget* parent = nullptr)
        : TfrmFields(mainDbStore, std::move(key), std::move(journalColumns), prompt,
                     GridLayoutStore::RowKind::CaptionOnly, parent) {}
};
