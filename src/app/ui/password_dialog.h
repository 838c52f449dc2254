#pragma once

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QTabWidget;
class FileDialogs;
class Prompt;
class TDM;
class WorkerPage;

// TfrmSmallForm: the pages "更改密码", "本期数据备份" and "本期数据恢复"; the
// current function code (40, 42, 43) picks the one shown. File choosers go
// through `files`; without one the desktop's are used.
class TfrmSmallForm : public QDialog {
    Q_OBJECT
public:
    TfrmSmallForm(TDM& dm, Prompt& prompt, QWidget* parent = nullptr, FileDialogs* files = nullptr);
    ~TfrmSmallForm() override;
    QTabWidget* pages() const { return pages_; }

public slots:
    // Refused while a backup or restore is copying.
    void reject() override;

signals:
    // A restore replaced the database: the program must end.
    void quitRequested();

private:
    QWidget* buildPasswordPage();
    void addWorkerPages();
    void showPageOfFunction();
    void changePassword();

    TDM& dm_;
    Prompt& prompt_;
    std::unique_ptr<FileDialogs> ownFiles_;
    FileDialogs* files_;
    QTabWidget* pages_;
    WorkerPage* backup_ = nullptr;
    WorkerPage* restore_ = nullptr;
    QComboBox* operator_ = nullptr;
    QLineEdit* old_ = nullptr;
    QLineEdit* new_ = nullptr;
    QLineEdit* confirm_ = nullptr;
};
