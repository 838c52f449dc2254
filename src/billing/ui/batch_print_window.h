#pragma once

#include "batch_collection.h"
#include "batch_prints.h"

#include <QDialog>

class DataGrid;
class FileDialogs;
class Prompt;
class QueryModel;
class TDM;

// "批量选择要打印收费单": the open bills with a tick each; the ticked ones
// print together, one page per bill. The same window serves the batch charge
// sheets (TfrmPl_dysfd, TfrmPl_dysfd2) and the batch notices (TfrmPl_dytzd),
// which differ in template and log text only. Opening clears every tick.
class TfrmPl_dysfd : public QDialog {
    Q_OBJECT
public:
    TfrmPl_dysfd(TDM& dm, Prompt& prompt, FileDialogs& files, batch_prints::Kind kind,
                 QWidget* parent = nullptr);

    // Shows the window modally and centred.
    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, batch_prints::Kind kind,
                     QWidget* parent);

private:
    QWidget* buildButtons();
    void setupGrid();
    void runQuery(const batch_collection::Query& query);
    void markAll(bool marked);
    void print();

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    batch_prints::Kind kind_;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
};
