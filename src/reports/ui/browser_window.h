#pragma once

#include "browsers.h"

#include <QDialog>

class DataGrid;
class DateEdit;
class FileDialogs;
class Prompt;
class QAction;
class QToolBar;
class QueryModel;
class SearchStrip;
class TDM;

// The browsing windows' base: "导出数据" and "本期查询" on the toolbar, the
// "查询条件" box with the period, and one read-only grid with footer totals.
// A kind's own filters go into the box; where they replace the period, the
// dates and "本期查询" give way to a "查询显示" button.
class TfrmBase_Qry : public QDialog {
    Q_OBJECT
public:
    TfrmBase_Qry(TDM& dm, Prompt& prompt, browsers::Kind kind, QWidget* parent = nullptr);

    // The list again with the filters as they stand; a reversed period is
    // refused with its message and leaves the list as it was.
    void refresh();
    QueryModel* model() const { return model_; }

protected:
    // What the filters ask for; the base gives the period of the two dates.
    virtual browsers::Request request() const;
    // Hides the period and "本期查询" and adds the "查询显示" button.
    void replacePeriod();
    // Ends the filter row and runs the first query; the last call of a
    // window's constructor.
    void finish();

    SearchStrip* conditions() const { return conditions_; }
    QToolBar* toolBar() const { return toolBar_; }
    DataGrid* grid() const { return grid_; }

    TDM& dm_;
    Prompt& prompt_;
    const browsers::Kind kind_;

private:
    void setupGrid();

    QToolBar* toolBar_ = nullptr;
    QAction* refresh_ = nullptr;
    SearchStrip* conditions_ = nullptr;
    DateEdit* from_ = nullptr;
    DateEdit* to_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
};

// Opens the browsing window of the kind, modally and centred.
void openBrowser(TDM& dm, Prompt& prompt, FileDialogs& files, browsers::Kind kind, QWidget* parent);
