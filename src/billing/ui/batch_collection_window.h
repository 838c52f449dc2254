#pragma once

#include "batch_collection.h"

#include <QDialog>
#include <QVariantList>

class BuildingStrip;
class DataGrid;
class Prompt;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QueryModel;
class TDM;

// "批量选择要收费的数据": the unpaid bills with a tick each; the ticked ones are
// collected in full at once. Opening clears every tick.
class TfrmPl_sf : public QDialog {
    Q_OBJECT
public:
    TfrmPl_sf(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);

    // Shows the window modally and centred (the collection's "批量收费").
    static void open(TDM& dm, Prompt& prompt, QWidget* parent);

private:
    QWidget* buildSearch();
    QWidget* buildBottom();
    void setupGrid();
    batch_collection::Filter filter() const;
    void runQuery(const batch_collection::Query& query);
    // The last query again, the same bill current and the list where it was.
    void rerun();
    void markFiltered(bool marked);
    void collect();

    TDM& dm_;
    Prompt& prompt_;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    BuildingStrip* strip_ = nullptr;
    QLineEdit* office_ = nullptr;
    QLineEdit* room_ = nullptr;
    QComboBox* bank_ = nullptr;
    QProgressBar* progress_ = nullptr;
    batch_collection::Query last_;
};
