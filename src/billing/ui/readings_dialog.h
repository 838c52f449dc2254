#pragma once

#include "row.h"

#include <QDialog>
#include <QHash>

class NumberEdit;
class Prompt;
class TDM;

// "修改水电刻度": the readings and usages of one bill, corrected without
// touching its amounts. Accepted once saved.
class TfrmEdit_sdkd : public QDialog {
    Q_OBJECT
public:
    TfrmEdit_sdkd(TDM& dm, Prompt& prompt, Row bill, QWidget* parent = nullptr);

    void confirm();

private:
    TDM& dm_;
    Prompt& prompt_;
    qint64 billId_;
    QHash<QString, NumberEdit*> boxes_;
};
