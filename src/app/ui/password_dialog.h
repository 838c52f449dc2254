#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTabWidget;
class Prompt;
class TDM;

// TfrmSmallForm: the password page "更改密码" (the backup and restore pages
// join it as they are built). Shows the page of the current function code.
class TfrmSmallForm : public QDialog {
    Q_OBJECT
public:
    TfrmSmallForm(TDM& dm, Prompt& prompt, QWidget* parent = nullptr);
    QTabWidget* pages() const { return pages_; }

private:
    QWidget* buildPasswordPage();
    void changePassword();

    TDM& dm_;
    Prompt& prompt_;
    QTabWidget* pages_;
    QComboBox* operator_ = nullptr;
    QLineEdit* old_ = nullptr;
    QLineEdit* new_ = nullptr;
    QLineEdit* confirm_ = nullptr;
};
