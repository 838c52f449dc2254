#pragma once

#include <QDialog>

class DataGrid;
class FileDialogs;
class Prompt;
class QPlainTextEdit;
class QProgressBar;
class QSpinBox;
class QueryModel;
class TDM;

// "批量抄表处理": the reading sheet of a month listed, exported, filled in a
// spreadsheet and imported back, then every line checked and turned into
// its bill; the refused lines stay in the result box and in cb_error.txt.
class TfrmOperation2 final : public QDialog {
    Q_OBJECT
public:
    TfrmOperation2(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr);
    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent);

    void list();
    void importSheet();
    void process();

private:
    QWidget* buildTop();
    void setupGrid();
    void showSheet();
    void deleteLine();
    void step(int done, int total);

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    QSpinBox* year_ = nullptr;
    QSpinBox* month_ = nullptr;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    QPlainTextEdit* results_ = nullptr;
    QProgressBar* progress_ = nullptr;
};
