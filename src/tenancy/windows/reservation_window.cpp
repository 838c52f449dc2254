/*
 * Builds the reservation dialog for one room and, on 确定, gathers its boxes into a
 * tenancy::Reservation and hands it to tenancy::reserveRoom. The static open checks for a database
 * before building the window, shows it modally centred on the parent, and reports whether it was
 * accepted. The dialog accepts only when reserveRoom's outcome is true, so a failed write leaves
 * it open with the outcome shown through the prompt.
 */
#include "reservation_window.h"

#include "date_edit.h"
#include "enter_navigator.h"
#include "modal.h"
#include "number_edit.h"
#include "prompt.h"
#include "read_only_box.h"
#include "reservation.h"
#include "tdm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_df::Tfrm_df(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), room_(room) {
    setObjectName(QStringLiteral("Tfrm_df"));
    setWindowTitle(QStringLiteral("订房登记"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* code = new QLineEdit(room.code, this);
    code->setObjectName(QStringLiteral("roomCode"));
    makeReadOnlyBox(code);
    form->addRow(QStringLiteral("预定房号："), code);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    form->addRow(QStringLiteral("订房人："), name_);
    phone_ = new QLineEdit(this);
    phone_->setObjectName(QStringLiteral("phone"));
    form->addRow(QStringLiteral("联系电话："), phone_);
    deposit_ = new MoneyEdit(prompt, this);
    deposit_->setObjectName(QStringLiteral("deposit"));
    // The deposit box starts at 0, so confirming without touching it passes "0" as the deposit
    // text.
    deposit_->setText(QStringLiteral("0"));
    form->addRow(QStringLiteral("订金："), deposit_);
    date_ = new DateEdit(dm.clock(), this);
    date_->setObjectName(QStringLiteral("date"));
    date_->setToday();
    form->addRow(QStringLiteral("登记日期："), date_);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("memo"));
    memo_->setTabChangesFocus(true);
    // The height is three text lines plus 12 pixels. At a 16-pixel line spacing the memo is 3 × 16
    // + 12 = 60 pixels high.
    memo_->setFixedHeight(memo_->fontMetrics().lineSpacing() * 3 + 12);
    form->addRow(QStringLiteral("详细说明："), memo_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnConfirm"));
    // Not auto-default, so Enter is left to the EnterNavigator installed below rather than
    // pressing 确定.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &Tfrm_df::confirm);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    EnterNavigator::install(this);
    name_->setFocus();
}

bool Tfrm_df::open(TDM& dm, Prompt& prompt, const RoomContext& room, QWidget* parent) {
    // Without a database the window is never built, and open returns false just as for a cancelled
    // form.
    if (!dm.db())
        return false;
    Tfrm_df window(dm, prompt, room, parent);
    execCentred(window, parent);
    return window.result() == QDialog::Accepted;
}

void Tfrm_df::confirm() {
    tenancy::Reservation r;
    r.roomId = room_.id;
    r.roomCode = room_.code;
    r.office = room_.office;
    r.name = name_->text();
    r.phone = phone_->text();
    // The deposit goes over as the box's text as typed, and reserveRoom is left to read it.
    r.deposit = deposit_->text();
    r.date = date_->value();
    r.memo = memo_->toPlainText();
    // On failure the outcome is shown and the dialog stays open with every box as typed.
    if (const Outcome o = tenancy::reserveRoom(*dm_.db(), dm_.session(), r); !o) {
        prompt_.show(o);
        return;
    }
    accept();
}
