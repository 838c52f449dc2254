/*
 * Takes the payment of one bill: it shows the room, client and receivable, and takes the amount
 * received, date, payment method and memo. Confirm records the collection and previews the
 * receipt. The received amount starts at the receivable, and the balance box follows
 * collection::balanceAfter as the amount is typed or left. The dialog is accepted only after
 * collect succeeds; on a refusal it stays open with the values as entered.
 */
#include "finance_dialog.h"

#include "collection.h"
#include "collection_prints.h"
#include "date_edit.h"
#include "enter_navigator.h"
#include "number_edit.h"
#include "print_actions.h"
#include "prompt.h"
#include "read_only_box.h"
#include "tdm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An invalid or null date shows as empty text, so a missing end leaves a bare " 到 " in the period
// boxes.
QString dateText(const Row& bill, const char* column) {
    const QDate d = bill.date(QLatin1String(column));
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

TfrmSf_sub::TfrmSf_sub(TDM& dm, Prompt& prompt, FileDialogs& files, Row bill, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), files_(files), bill_(std::move(bill)),
      receivable_(bill_.money(QStringLiteral("ysje"))) {
    setObjectName(QStringLiteral("TfrmSf_sub"));
    setWindowTitle(QStringLiteral("财务收费"));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("房号："), readOnly(bill_.text("fw_code"), "room"));
    form->addRow(QStringLiteral("客户名称："), readOnly(bill_.text("lxr"), "client"));
    form->addRow(QStringLiteral("应收金额："), readOnly(receivable_.toString(), "receivable"));

    received_ = new MoneyEdit(prompt_, this);
    received_->setObjectName(QStringLiteral("ssje"));
    received_->setMoney(receivable_);
    // textEdited updates the balance on each keystroke; editingFinished covers leaving the box.
    connect(received_, &QLineEdit::textEdited, this, &TfrmSf_sub::showBalance);
    connect(received_, &QLineEdit::editingFinished, this, &TfrmSf_sub::showBalance);
    form->addRow(QStringLiteral("财务实收金额："), received_);

    date_ = new DateEdit(dm_.clock(), this);
    date_->setObjectName(QStringLiteral("cldate"));
    date_->setToday();
    form->addRow(QStringLiteral("财务收费日期："), date_);

    balance_ = readOnly({}, "yskye");
    form->addRow(QStringLiteral("本次结余："), balance_);

    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("sflx_type"));
    method_->addItem(QString(), QVariant());
    for (const Row& m : dm_.db()->select(
             QStringLiteral("select id,code from baseinfo where flag=305 order by id")))
        method_->addItem(m.text("code"), m.integer("id"));
    // findData gives -1 when the bill's method is not listed. Any index not above 0 falls back to
    // the blank entry.
    const int current = method_->findData(bill_.integer("sflx_type"));
    method_->setCurrentIndex(current > 0 ? current : 0);
    form->addRow(QStringLiteral("收费方式："), method_);

    memo_ = new QLineEdit(bill_.text("memo"), this);
    memo_->setObjectName(QStringLiteral("memo"));
    form->addRow(QStringLiteral("收费备注："), memo_);
    form->addRow(
        QStringLiteral("收租金："),
        readOnly(dateText(bill_, "cb_update") + QStringLiteral(" 到 ") + dateText(bill_, "zjyxq"),
                 "rentPeriod"));
    form->addRow(QStringLiteral("收水电："),
                 readOnly(dateText(bill_, "up_cbdatetime") + QStringLiteral(" 到 ") +
                              dateText(bill_, "cbdatetime"),
                          "readingPeriod"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setAutoDefault(false);
    auto* back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("btnBack"));
    back->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmSf_sub::confirm);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    // Shows the opening balance for the received amount prefilled above.
    showBalance();
    EnterNavigator::install(this);
    received_->setFocus();
}

QLineEdit* TfrmSf_sub::readOnly(const QString& text, const char* name) {
    auto* box = new QLineEdit(text, this);
    box->setObjectName(QLatin1String(name));
    makeReadOnlyBox(box);
    return box;
}

void TfrmSf_sub::showBalance() {
    // While the text is not a number, the last balance shown stays.
    if (!received_->holdsNumber())
        return;
    balance_->setText(collection::balanceAfter(receivable_, received_->money()).toString());
}

void TfrmSf_sub::confirm() {
    // The received amount must pass its own validity check before anything is written.
    if (Outcome o = received_->validity(); !o) {
        prompt_.warning(o.message);
        received_->setFocus();
        return;
    }
    const qint64 id = bill_.integer("id");
    const Outcome done = collection::collect(
        *dm_.db(), dm_.session(), dm_.clock(), dm_.settings(), id,
        {received_->money(), date_->value(), method_->currentData(), memo_->text().trimmed()});
    if (!done) {
        prompt_.warning(done.message);
        return;
    }
    // The receipt is requested only after collect succeeds, so it always describes a recorded
    // collection.
    previewPrint(dm_, prompt_, files_, this, collection_prints::receiptRequest(dm_, id));
    accept();
}
