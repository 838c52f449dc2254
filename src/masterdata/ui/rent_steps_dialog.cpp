/*
 * Builds the six-row rent-step editor and the dialog that wraps it. RentStepsBox converts between
 * RentSteps and its check boxes, date edits and money edits, and it reports ticks through a
 * callback. Tfrmzj_dz sends those ticks to rent_steps::proposeOnTick. On "确定" it checks that every
 * rent is a number, then checks the whole set with rent_steps::checkDialog, and only then accepts.
 */
#include "rent_steps_dialog.h"

#include "clock.h"
#include "date_edit.h"
#include "guards.h"
#include "number_edit.h"
#include "prompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RentStepsBox::RentStepsBox(const QString& title, const Clock& clock, Prompt& prompt,
                           QWidget* parent)
    : QGroupBox(title, parent) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("递增开始日期"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("递增后租金(元/月)"), this), 0, 2);
    // Grid row 0 holds the column captions, so step i sits on grid row i+1; object names are
    // 1-based, step1 to step6.
    for (int i = 0; i < 6; ++i) {
        enabled_[i] = new QCheckBox(QStringLiteral("启用递增") + rent_steps::ordinal(i + 1), this);
        enabled_[i]->setObjectName(QStringLiteral("step%1").arg(i + 1));
        dates_[i] = new DateEdit(clock, this);
        dates_[i]->setObjectName(QStringLiteral("date%1").arg(i + 1));
        rents_[i] = new MoneyEdit(prompt, this);
        rents_[i]->setObjectName(QStringLiteral("rent%1").arg(i + 1));
        // QCheckBox::clicked fires on user clicks but not on setChecked, so setSteps never
        // re-enters the callback; unticking is ignored.
        connect(enabled_[i], &QCheckBox::clicked, this, [this, i](bool on) {
            if (on && ticked_)
                ticked_(i);
        });
        grid->addWidget(enabled_[i], i + 1, 0);
        grid->addWidget(dates_[i], i + 1, 1);
        grid->addWidget(rents_[i], i + 1, 2);
    }
}

void RentStepsBox::setSteps(const RentSteps& steps) {
    for (int i = 0; i < 6; ++i) {
        enabled_[i]->setChecked(steps[i].enabled);
        dates_[i]->setValue(steps[i].date);
        rents_[i]->setMoney(steps[i].rent);
    }
}

RentSteps RentStepsBox::steps() const {
    RentSteps steps;
    for (int i = 0; i < 6; ++i) {
        steps[i].enabled = enabled_[i]->isChecked();
        steps[i].date = dates_[i]->value();
        steps[i].rent = rents_[i]->money();
    }
    return steps;
}

// Stops at the first rent that is not a number, so only one warning is shown and only that box
// gets focus.
bool RentStepsBox::rentsAreNumbers(Prompt& prompt) {
    for (MoneyEdit* rent : rents_)
        if (!rent->holdsNumber()) {
            prompt.warning(guards::kNotANumber);
            rent->setFocus(Qt::OtherFocusReason);
            return false;
        }
    return true;
}

Tfrmzj_dz::Tfrmzj_dz(const Clock& clock, Prompt& prompt, Money currentRent, const RentSteps& steps,
                     QWidget* parent)
    : QDialog(parent), prompt_(prompt) {
    setObjectName(QStringLiteral("Tfrmzj_dz"));
    setWindowTitle(QStringLiteral("租金递增设置窗体"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("房屋信息现租金：") + currentRent.toString(), this);
    header->setObjectName(QStringLiteral("lblRent"));
    layout->addWidget(header);
    box_ = new RentStepsBox({}, clock, prompt, this);
    box_->setSteps(steps);
    // Reads all six shown steps, lets proposeOnTick fill in the ticked one from today and the
    // current rent, then writes all six back; clock is captured by reference and must outlive the
    // dialog.
    box_->onTicked([this, &clock, currentRent](int index) {
        RentSteps shown = box_->steps();
        rent_steps::proposeOnTick(shown, index, clock.today(), currentRent);
        box_->setSteps(shown);
    });
    layout->addWidget(box_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &Tfrmzj_dz::confirm);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("btnQuit"));
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
}

RentSteps Tfrmzj_dz::steps() const {
    return box_->steps();
}

void Tfrmzj_dz::confirm() {
    if (!box_->rentsAreNumbers(prompt_))
        return;
    // A failing Outcome is shown and the dialog stays open; only a passing one reaches accept, so
    // callers read steps() after an accepted exec.
    if (const Outcome o = rent_steps::checkDialog(steps()); !o) {
        prompt_.show(o);
        return;
    }
    accept();
}
