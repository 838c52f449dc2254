/*
 * Sends one text, with the configured signature appended, to a number handed in at construction,
 * through the window's own NoticeRun. The run's noticeDone stores whether the message was accepted
 * and the gateway's reply. finished then turns these into a warning, or, on success, into a log
 * line and closing the window.
 */
#include "single_sms_window.h"

#include "modal.h"
#include "prompt.h"
#include "sms_account_box.h"
#include "sms_notices.h"
#include "sms_windows_common.h"
#include "tdm.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDx_one::TfrmDx_one(TDM& dm, Prompt& prompt, const QString& mobile, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), mobile_(mobile), run_(new NoticeRun(this)) {
    setObjectName(QStringLiteral("TfrmDx_one"));
    setWindowTitle(sms::kSingleTitle);
    auto* layout = new QVBoxLayout(this);
    account_ = new SmsAccountBox(singleAccountIni(dm_), objectName(), false, this);
    layout->addWidget(account_);
    auto* form = new QFormLayout;
    auto* number = new QLabel(mobile_, this);
    number->setObjectName(QStringLiteral("lblMobile"));
    form->addRow(QStringLiteral("手机号码："), number);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("memText"));
    memo_->setMinimumSize(320, 140);
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = memo_->toPlainText();
        if (t.size() > sms::kMaxTextLength)
            memo_->setPlainText(t.left(sms::kMaxTextLength));
    });
    form->addRow(QStringLiteral("短信内容："), memo_);
    layout->addLayout(form);
    send_ = smsButton(this, "btnSend", QStringLiteral("发送"));
    connect(send_, &QPushButton::clicked, this, &TfrmDx_one::send);
    layout->addWidget(send_, 0, Qt::AlignRight);

    // Only one notice is ever sent, so the last noticeDone holds its result for finished.
    connect(run_, &NoticeRun::noticeDone, this, [this](int, bool, bool accepted, const QString& r) {
        accepted_ = accepted;
        reply_ = r;
    });
    connect(run_, &NoticeRun::finished, this, [this] { finished(accepted_, reply_); });
}

void TfrmDx_one::open(TDM& dm, Prompt& prompt, const QString& mobile, QWidget* parent) {
    TfrmDx_one window(dm, prompt, mobile, parent);
    execCentred(window, parent);
}

void TfrmDx_one::send() {
    const sms::Account account = account_->account();
    if (const Outcome ok = sms::checkAccount(account); !ok) {
        prompt_.warning(ok.message);
        return;
    }
    if (memo_->toPlainText().isEmpty()) {
        prompt_.warning(sms::kNoSingleText);
        return;
    }
    account_->remember();
    send_->setEnabled(false);
    // Reset so that a run finishing without a noticeDone reports failure rather than an earlier
    // success.
    accepted_ = false;
    // Id 0 and an empty who: the notice belongs to no bill or tenancy, and the number is trimmed
    // before sending.
    const sms::Notice notice{
        0,
        {},
        mobile_.trimmed(),
        sms::singleText(memo_->toPlainText(), dm_.settings().fields.smsSignature)};
    // An injected sender replaces the gateway settings read from the login ini.
    if (sender_)
        run_->start(sender_, account, {notice});
    else
        run_->start(sms::readGatewaySettings(dm_.loginIni()), account, {notice});
}

// A refused message is said so and the window stays open to try again.
void TfrmDx_one::finished(bool accepted, const QString& reply) {
    send_->setEnabled(true);
    // The button is re-enabled before either branch; the warning shows the gateway's reply after
    // the failure text.
    if (!accepted) {
        prompt_.warning(QStringLiteral("发送失败！") + reply);
        return;
    }
    prompt_.info(sms::kFinished);
    sms::logRun(*dm_.db(), dm_.session(), dm_.clock(), sms::kSingleRun);
    accept();
}

void TfrmDx_one::reject() {
    // Closing cancels any message in flight before the dialog closes.
    run_->cancel();
    QDialog::reject();
}
