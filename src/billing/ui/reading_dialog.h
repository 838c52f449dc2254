#pragma once

#include "settlement.h"

#include <QDialog>
#include <array>
#include <optional>

class NumberEdit;
class Prompt;
class QCheckBox;
class QLabel;
class QLineEdit;
struct FieldNames;

// "水电刻度输入窗体": the four meters of a bill being made — previous reading
// shown, current reading typed, and for a replaced meter ("换表") the usage
// typed instead. The room menu's settlement asks it before it writes a bill.
class Tfrm_kd : public QDialog {
public:
    Tfrm_kd(Prompt& prompt, const FieldNames& names, const billing::BillRow& bill,
            QWidget* parent = nullptr);

    settlement::Readings readings() const;

    // Shows it modally; none when the operator closed it without "确定".
    static std::optional<settlement::Readings> ask(Prompt& prompt, const FieldNames& names,
                                                   const billing::BillRow& bill,
                                                   QWidget* parent = nullptr);

private:
    struct MeterBoxes {
        NumberEdit* current = nullptr;
        QLineEdit* previous = nullptr;
        QCheckBox* replaced = nullptr;
        QLabel* usageLabel = nullptr;
        NumberEdit* usage = nullptr;
    };
    std::array<MeterBoxes, 4> meters_{};
};
