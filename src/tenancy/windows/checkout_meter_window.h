#pragma once

#include "checkout.h"

#include <QDialog>
#include <optional>

class NumberEdit;
class Prompt;
class TDM;

// "退房水电刻度录入": the final readings of a check-out. 确定 works out the
// usages and charges and closes; a reading that is no number or lower than
// the previous one keeps the form open.
class TfrmTf_sub final : public QDialog {
    Q_OBJECT
public:
    TfrmTf_sub(TDM& dm, Prompt& prompt, const tenancy::CheckoutBasis& basis,
               QWidget* parent = nullptr);

    struct Entry {
        tenancy::Readings finals{};
        tenancy::MeterSettlement settlement;
    };
    const std::optional<Entry>& entry() const { return entry_; }

    // Shows the form modally; none when it was closed without 确定.
    static std::optional<Entry> enter(TDM& dm, Prompt& prompt, const tenancy::CheckoutBasis& basis,
                                      QWidget* parent);

private:
    void confirm();

    TDM& dm_;
    Prompt& prompt_;
    const tenancy::CheckoutBasis& basis_;
    std::array<NumberEdit*, 4> finals_{};
    std::optional<Entry> entry_;
};
