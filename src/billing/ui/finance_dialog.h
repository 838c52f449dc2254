#pragma once

#include "money.h"
#include "row.h"

#include <QDialog>

class DateEdit;
class FileDialogs;
class MoneyEdit;
class Prompt;
class QComboBox;
class QLineEdit;
class TDM;

// "财务收费": takes the payment of one unpaid bill, then prints its receipt.
// Accepted once the bill is collected.
class TfrmSf_sub : public QDialog {
    Q_OBJECT
public:
    TfrmSf_sub(TDM& dm, Prompt& prompt, FileDialogs& files, Row bill, QWidget* parent = nullptr);

    void confirm();

private:
    QLineEdit* readOnly(const QString& text, const char* name);
    void showBalance();

    TDM& dm_;
    Prompt& prompt_;
    FileDialogs& files_;
    Row bill_;
    Money receivable_;
    MoneyEdit* received_ = nullptr;
    DateEdit* date_ = nullptr;
    QLineEdit* balance_ = nullptr;
    QComboBox* method_ = nullptr;
    QLineEdit* memo_ = nullptr;
};
