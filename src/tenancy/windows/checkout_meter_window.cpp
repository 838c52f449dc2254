/*
 * Takes the final reading of each check-out meter before the check-out form opens. Each row shows
 * the meter's previous reading read-only next to a box for the final reading, which starts at the
 * previous value. 确定 requires every box to hold a number and has tenancy::settleMeters work out
 * the settlement from basis_ and the finals. The form closes with the entry only when that
 * settlement succeeds; enter then returns it, and returns none when the form was closed any other
 * way.
 */
#include "checkout_meter_window.h"

#include "checkout_boxes.h"
#include "enter_navigator.h"
#include "guards.h"
#include "modal.h"
#include "number_edit.h"
#include "prompt.h"
#include "tdm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTf_sub::TfrmTf_sub(TDM& dm, Prompt& prompt, const tenancy::CheckoutBasis& basis,
                       QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), basis_(basis) {
    setObjectName(QStringLiteral("TfrmTf_sub"));
    setWindowTitle(QStringLiteral("退房水电刻度录入"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("房号："), this), 0, 0, Qt::AlignRight);
    grid->addWidget(checkout_boxes::display(this, QStringLiteral("roomCode"), basis.room.code), 0,
                    1);
    grid->addWidget(new QLabel(QStringLiteral("最后抄表时间："), this), 0, 2, Qt::AlignRight);
    grid->addWidget(
        checkout_boxes::display(this, QStringLiteral("lastReading"),
                                basis.lastReadingDate.toString(QStringLiteral("yyyy-MM-dd"))),
        0, 3);
    // These suffixes name the boxes by meter index, one for each of the four slots of finals_.
    const char* names[] = {"rs", "ls", "db", "mq"};
    for (std::size_t i = 0; i < finals_.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const QString meter = dm_.settings().fields.meterName(
            billing::meterColumns(tenancy::kCheckoutMeters[i]).nameIndex);
        grid->addWidget(new QLabel(QStringLiteral("前刻度："), this), row, 0, Qt::AlignRight);
        grid->addWidget(checkout_boxes::display(this, QStringLiteral("previous_") + names[i],
                                                QString::number(basis.previous[i])),
                        row, 1);
        grid->addWidget(new QLabel(meter + QStringLiteral("现刻度："), this), row, 2,
                        Qt::AlignRight);
        finals_[i] = new NumberEdit(prompt_, this);
        finals_[i]->setObjectName(QStringLiteral("final_") + names[i]);
        // Starting at the previous reading means a meter left untouched gets a final reading equal
        // to its previous one.
        finals_[i]->setValue(basis.previous[i]);
        grid->addWidget(finals_[i], row, 3);
    }
    layout->addLayout(grid);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmTf_sub::confirm);
    layout->addWidget(ok, 0, Qt::AlignRight);
    EnterNavigator::install(this);
    finals_[0]->setFocus(Qt::OtherFocusReason);
}

void TfrmTf_sub::confirm() {
    Entry entry;
    for (std::size_t i = 0; i < finals_.size(); ++i) {
        if (!finals_[i]->holdsNumber()) {
            prompt_.warning(guards::kNotANumber);
            finals_[i]->setFocus(Qt::OtherFocusReason);
            return;
        }
        entry.finals[i] = finals_[i]->value();
    }
    // The settlement also receives the login's isSdbl setting and the configured field names.
    entry.settlement = tenancy::settleMeters(basis_, entry.finals, dm_.settings().login.isSdbl,
                                             dm_.settings().fields);
    if (!entry.settlement.outcome) {
        prompt_.show(entry.settlement.outcome);
        return;
    }
    // entry_ is set only after a successful settlement, so entry() stays empty if the form is
    // closed without 确定.
    entry_ = entry;
    accept();
}

std::optional<TfrmTf_sub::Entry>
TfrmTf_sub::enter(TDM& dm, Prompt& prompt, const tenancy::CheckoutBasis& basis, QWidget* parent) {
    TfrmTf_sub form(dm, prompt, basis, parent);
    execCentred(form, parent);
    return form.entry();
}
