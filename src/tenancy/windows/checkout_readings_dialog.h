#pragma once

#include "row.h"

#include <QDialog>
#include <QHash>

class NumberEdit;
class Prompt;
class TDM;

// "修改退房的水电刻度": the readings and usages of one check-out; the
// amounts stay as they are.
class TfrmEdit_sdkd1 final : public QDialog {
    Q_OBJECT
public:
    TfrmEdit_sdkd1(TDM& dm, Prompt& prompt, const Row& checkout, QWidget* parent = nullptr);

private:
    void confirm();

    TDM& dm_;
    Prompt& prompt_;
    qint64 id_;
    QHash<QString, NumberEdit*> boxes_;
};
