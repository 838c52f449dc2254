#pragma once

#include "base_import.h"

#include <QDialog>

class DataGrid;
class FileDialogs;
class Prompt;
class QPlainTextEdit;
class QProgressBar;
class QueryModel;
class TDM;

// "快速创建基础数据…": the template handed out, the filled-in sheet staged and
// shown, then checked and saved; refused lines are listed in "处理结果".
class TfrmPldr final : public QDialog {
    Q_OBJECT
public:
    TfrmPldr(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr);
    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent);

    void writeTemplate();
    void importSheet();
    void save();

private:
    void setupGrid();
    void showStaged();
    void step(int done, int total);

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    base_import::Staged staged_;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QProgressBar* progress_ = nullptr;
};
