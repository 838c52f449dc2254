#pragma once

#include "money.h"
#include "outcome.h"

#include <QLineEdit>

class Prompt;

// An edit box for a number: right-aligned, all selected when it takes the
// focus. Leaving it turns an empty box into "0"; a text that is no number
// shows "输入不正确,请输入数值型!" through the prompt and keeps the focus.
// holdsNumber() is false for anything validity() refuses.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(Prompt& prompt, QWidget* parent = nullptr);

    // 0 for an empty box or a text that is no number.
    double value() const;
    // Shown as entered: 12.5, 100.
    void setValue(double value);
    bool holdsNumber() const;
    // The message for what the box holds, or success.
    virtual Outcome validity() const;

signals:
    // After the message for a text that is no number was shown.
    void rejected();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void check();

    Prompt& prompt_;
    bool checking_ = false;
};

// An amount box: a NumberEdit that shows amounts with two decimals.
// Amounts beyond what the program keeps are refused like a text that is no number.
class MoneyEdit final : public NumberEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(Prompt& prompt, QWidget* parent = nullptr) : NumberEdit(prompt, parent) {}
    Money money() const { return Money::fromYuan(value()); }
    void setMoney(Money amount) { setText(amount.toString()); }
    Outcome validity() const override;
};
