#pragma once

#include "rent_steps.h"

#include <QDialog>
#include <QGroupBox>
#include <functional>

class Clock;
class DateEdit;
class MoneyEdit;
class Prompt;
class QCheckBox;

// The six rows of rent steps: "启用递增一" .. "启用递增六", a date and a rent.
class RentStepsBox : public QGroupBox {
    Q_OBJECT
public:
    RentStepsBox(const QString& title, const Clock& clock, Prompt& prompt,
                 QWidget* parent = nullptr);
    RentSteps steps() const;
    void setSteps(const RentSteps& steps);
    // Called with the step ticked on (0-based); none: ticking changes nothing else.
    void onTicked(std::function<void(int)> ticked) { ticked_ = std::move(ticked); }
    // Shows the message and focuses the first rent that is no number.
    bool rentsAreNumbers(Prompt& prompt);

private:
    QCheckBox* enabled_[6] = {};
    DateEdit* dates_[6] = {};
    MoneyEdit* rents_[6] = {};
    std::function<void(int)> ticked_;
};

// "租金递增设置窗体": the six rent steps of the room being edited. Ticking a
// step without a rent proposes its date and rent; "确定" checks the spacing
// of the steps, "退出" closes without checks. The room form saves the steps.
class Tfrmzj_dz : public QDialog {
    Q_OBJECT
public:
    Tfrmzj_dz(const Clock& clock, Prompt& prompt, Money currentRent, const RentSteps& steps,
              QWidget* parent = nullptr);
    // The steps as the boxes show them.
    RentSteps steps() const;

private:
    void confirm();

    Prompt& prompt_;
    RentStepsBox* box_ = nullptr;
};
