#pragma once

#include <QDialog>

class DataGrid;
class FileDialogs;
class Prompt;
class QPlainTextEdit;
class QProgressBar;
class QueryModel;
class TDM;

// "客户资料批量导入": reads clients from the first sheet of a spreadsheet
// into the staging rows, then checks and saves them.
class TfrmClient_dr : public QDialog {
    Q_OBJECT
public:
    TfrmClient_dr(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent = nullptr);

    static void open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent);

    void readSheet();
    void checkAndSave();

private:
    void showStaged();
    void progress(int done, int total);

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    bool staged_ = false;
    DataGrid* grid_ = nullptr;
    QueryModel* model_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
};
