#pragma once

#include "settlement.h"

#include <QDialog>
#include <optional>

class MeterBoxes;
class Prompt;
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
    MeterBoxes* meters_ = nullptr;
};
