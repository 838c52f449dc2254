/*
 * Runs a check-out. open loads the room's check-out basis, asks for the final meter readings
 * through TfrmTf_sub, and then shows this form with the meter charges filled in. Each money box
 * recomputes the refund as it is left, by building the same request confirm sends and passing its
 * terms to tenancy::checkoutRefund. confirm sends the request to tenancy::confirmCheckout and
 * offers to retry when the balance has changed. It opens collection when unpaid bills refuse the
 * check-out, and prints the check-out before closing on success.
 */
#include "checkout_window.h"

#include "checkout_boxes.h"
#include "checkout_prints.h"
#include "clock.h"
#include "date_edit.h"
#include "db_failure.h"
#include "deposit_names.h"
#include "enter_navigator.h"
#include "function_codes.h"
#include "function_scope.h"
#include "guards.h"
#include "modal.h"
#include "number_edit.h"
#include "print_actions.h"
#include "prompt.h"
#include "room_occupancy.h"
#include "tdm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using checkout_boxes::placeInPairs;
using tenancy::kCheckoutMeters;

TfrmSfTf::TfrmSfTf(TDM& dm, Prompt& prompt, FileDialogs& files, tenancy::CheckoutBasis basis,
                   const TfrmTf_sub::Entry& meters, CollectionOpener collect, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files), basis_(std::move(basis)),
      meters_(meters), collect_(std::move(collect)) {
    setObjectName(QStringLiteral("TfrmSfTf"));
    setWindowTitle(tenancy::kCheckoutTitle);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildAccount());
    layout->addWidget(buildIncome());
    layout->addWidget(buildBottom());
    EnterNavigator::install(this);
    // The refund shows the figure from the basis and the meter charges before anything is typed.
    recompute();
    rentDue_->setFocus(Qt::OtherFocusReason);
}

MoneyEdit* TfrmSfTf::amountBox(const QString& objectName, Money value) {
    auto* box = new MoneyEdit(prompt_, this);
    box->setObjectName(objectName);
    box->setMoney(value);
    connect(box, &QLineEdit::editingFinished, this, &TfrmSfTf::recompute);
    return box;
}

QWidget* TfrmSfTf::buildAccount() {
    auto* box = new QGroupBox(QStringLiteral("收费信息框"), this);
    auto* grid = new QGridLayout(box);
    using checkout_boxes::display;
    int cell = 0;
    placeInPairs(grid, cell++, QStringLiteral("房号："),
                 display(this, "fw_code", basis_.room.code));
    placeInPairs(grid, cell++, QStringLiteral("客户名称："), display(this, "lxr", basis_.tenant));
    placeInPairs(grid, cell++, QStringLiteral("收费类型："), display(this, "jzlx", basis_.cycle));
    placeInPairs(grid, cell++, QStringLiteral("每月房租："),
                 display(this, "fwzj", basis_.monthlyRent.toString()));
    balance_ = display(this, "yskye", basis_.balance.toString());
    placeInPairs(grid, cell++, QStringLiteral("上次结余："), balance_);
    // One cell is skipped, so the deposits start on a new row: the balance sits at cell 4 (row 2,
    // left pair), and the first deposit takes cell 6 (row 3).
    ++cell;
    for (std::size_t i = 0; i < deposits_.size(); ++i) {
        deposits_[i] = amountBox(tenancy::checkoutDepositColumns()[i], basis_.deposits[i]);
        // Leaving a deposit box makes the four boxes the deposit total.
        connect(deposits_[i], &QLineEdit::editingFinished, this, [this] {
            depositsChanged_ = true;
            recompute();
        });
        placeInPairs(grid, cell++,
                     depositName(dm_.settings().fields, static_cast<int>(i)) + QStringLiteral("："),
                     deposits_[i]);
    }
    return box;
}

QWidget* TfrmSfTf::buildIncome() {
    auto* box = new QGroupBox(QStringLiteral("退房收入费用框"), this);
    auto* grid = new QGridLayout(box);
    int cell = 0;
    // Rent due and penalty start at zero; the meter charges come from the settlement.
    rentDue_ = amountBox(QStringLiteral("thfz"), {});
    placeInPairs(grid, cell++, QStringLiteral("应收房租："), rentDue_);
    penalty_ = amountBox(QStringLiteral("wyj"), {});
    placeInPairs(grid, cell++, QStringLiteral("违约金："), penalty_);
    const FieldNames& names = dm_.settings().fields;
    for (std::size_t i = 0; i < charges_.size(); ++i) {
        charges_[i] = amountBox(tenancy::checkoutMeterColumns()[i].charge,
                                meters_.settlement.meters[i].charge);
        const int name = billing::meterColumns(kCheckoutMeters[i]).nameIndex;
        placeInPairs(grid, cell++, names.meterName(name) + QStringLiteral("费用："), charges_[i]);
    }
    for (std::size_t i = 0; i < fees_.size(); ++i) {
        fees_[i] = amountBox(tenancy::checkoutFeeColumns()[i], {});
        placeInPairs(grid, cell++, names.feeName(static_cast<int>(i)) + QStringLiteral("："),
                     fees_[i]);
    }
    return box;
}

QWidget* TfrmSfTf::buildBottom() {
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    refund_ = checkout_boxes::display(this, QStringLiteral("tfje"));
    refund_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeInPairs(grid, 0, QStringLiteral("财务退还金额："), refund_);
    method_ = checkout_boxes::paymentMethods(*dm_.db(), this, QStringLiteral("sflx_type"));
    placeInPairs(grid, 1, QStringLiteral("收费方式："), method_);
    date_ = new DateEdit(dm_.clock(), this);
    date_->setObjectName(QStringLiteral("tfdate"));
    date_->setValue(dm_.clock().today());
    placeInPairs(grid, 2, QStringLiteral("退房日期："), date_);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("memo"));
    memo_->setTabChangesFocus(true);
    memo_->setFixedHeight(fontMetrics().lineSpacing() * 3 + 12);
    grid->addWidget(new QLabel(QStringLiteral("详细说明："), this), 2, 0, Qt::AlignRight);
    grid->addWidget(memo_, 2, 1, 1, 3);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmSfTf::confirm);
    grid->addWidget(ok, 3, 3, Qt::AlignRight);
    return panel;
}

tenancy::CheckoutRequest TfrmSfTf::request() const {
    tenancy::CheckoutRequest r;
    r.room = basis_.room;
    r.finals = meters_.finals;
    tenancy::Charges charges{};
    for (std::size_t i = 0; i < charges.size(); ++i)
        charges[i] = charges_[i]->money();
    r.charges = charges;
    r.rentDue = rentDue_->money();
    r.penalty = penalty_->money();
    for (std::size_t i = 0; i < fees_.size(); ++i)
        r.fees[i] = fees_[i]->money();
    // Deposits go into the request only after a deposit box has been left, even if its value did
    // not change; until then the request carries none.
    if (depositsChanged_) {
        tenancy::Deposits deposits{};
        for (std::size_t i = 0; i < deposits.size(); ++i)
            deposits[i] = deposits_[i]->money();
        r.deposits = deposits;
    }
    r.date = date_->value();
    // With no payment method chosen, the method is sent as a null value.
    r.method = method_->currentIndex() < 0 ? QVariant() : method_->currentData();
    r.memo = memo_->toPlainText();
    // This is the balance the user was shown; takeBalance updates it, so a retry sends the new
    // figure.
    r.shownBalance = basis_.balance;
    return r;
}

Money TfrmSfTf::refund() const {
    const tenancy::CheckoutRequest r = request();
    // The deposit term starts from the basis total. Once the deposit boxes have been touched,
    // their sum replaces it; e.g. boxes of 500, 300, 0 and 0 give 800.
    tenancy::RefundTerms terms{basis_.depositTotal, r.rentDue,      r.penalty,
                               *r.charges,          basis_.balance, r.fees};
    if (r.deposits) {
        terms.deposits = {};
        for (const Money& d : *r.deposits)
            terms.deposits += d;
    }
    return tenancy::checkoutRefund(terms, dm_.settings().cs.ismoney);
}

void TfrmSfTf::recompute() {
    refund_->setText(refund().toString());
}

void TfrmSfTf::confirm() {
    // Moving the focus makes the last box finish its edit; the refund is recomputed after blank
    // boxes have become 0.
    memo_->setFocus(Qt::OtherFocusReason);
    if (!checkout_boxes::amountsAreNumbers(*this, prompt_))
        return;
    recompute();
    tenancy::CheckedOut done =
        tenancy::confirmCheckout(*dm_.db(), dm_.session(), dm_.clock(), dm_.settings(), request());
    // Each time the rules report a new balance, the form shows it and asks again. Declining leaves
    // the form open with the new balance; accepting resends the request, which now carries that
    // balance.
    while (done.balanceNow) {
        takeBalance(*done.balanceNow);
        if (!prompt_.confirm(done.outcome.message + QStringLiteral("\n按新的结余退房吗？")))
            return;
        done = tenancy::confirmCheckout(*dm_.db(), dm_.session(), dm_.clock(), dm_.settings(),
                                        request());
    }
    if (!done.outcome) {
        prompt_.show(done.outcome);
        // Only the unpaid-bill refusal, recognised by its message, opens collection for the room.
        if (done.outcome.message == tenancy::kUnpaidBillRefusal)
            openCollection();
        return;
    }
    // The new record's id is kept for printing. A print failure only warns, and the form still
    // closes because the check-out is already saved.
    checkoutId_ = done.id;
    print();
    accept();
}

void TfrmSfTf::takeBalance(Money balance) {
    basis_.balance = balance;
    balance_->setText(balance.toString());
    recompute();
}

void TfrmSfTf::openCollection() {
    if (!collect_)
        return;
    // The session runs under the collection function code only while the collection window is
    // open.
    const FunctionScope collection(dm_.session(), functions::Collection);
    collect_(basis_.room.code);
}

void TfrmSfTf::print() {
    const PreparedReport prepared = prepareCheckoutPrint(dm_, checkoutId_);
    if (!prepared.report) {
        prompt_.warning(prepared.error);
        return;
    }
    showPreview(dm_, *prepared.report, prompt_, files_, this);
}

void TfrmSfTf::open(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent,
                    const tenancy::CheckoutRoom& room, CollectionOpener collect) {
    tenancy::OpenedCheckout opened;
    try {
        // A database error while loading the basis is shown as a read failure, and no form opens.
        opened = tenancy::openCheckout(*dm.db(), room);
    } catch (const DbError& e) {
        prompt.show(dbReadFailure(e));
        return;
    }
    if (!opened.outcome) {
        prompt.show(opened.outcome);
        return;
    }
    const auto meters = TfrmTf_sub::enter(dm, prompt, opened.basis, parent);
    // If the readings form is closed without 确定, no check-out form opens.
    if (!meters)
        return;
    TfrmSfTf form(dm, prompt, files, opened.basis, *meters, std::move(collect), parent);
    execCentred(form, parent);
}
