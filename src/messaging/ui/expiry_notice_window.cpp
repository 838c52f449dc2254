/*
 * Holds the expiry-reminder window and the small dialog that asks for its text. TfrmDx3 lists
 * current tenancies whose contract ends within the warning days from settings, with ticks kept in
 * the database. Its send checks the account, asks a TextSource for one common text, builds notices
 * from the ticked tenancies and hands them to SmsRunPanel. Unlike the charge window, it records
 * nothing for each message, only one log line when the run finishes.
 */
#include "expiry_notice_window.h"

#include "clock.h"
#include "data_grid.h"
#include "db_failure.h"
#include "grid_reload.h"
#include "modal.h"
#include "prompt.h"
#include "query_model.h"
#include "sms_account_box.h"
#include "sms_notices.h"
#include "sms_run_panel.h"
#include "sms_windows_common.h"
#include "tdm.h"
#include "tick_column.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTick = QStringLiteral("is_field1");

} // namespace

TfrmDxnr::TfrmDxnr(Prompt& prompt, QWidget* parent) : QDialog(parent), prompt_(prompt) {
    setObjectName(QStringLiteral("TfrmDxnr"));
    setWindowTitle(QStringLiteral("短信内容"));
    auto* layout = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("memText"));
    memo_->setMinimumSize(360, 160);
    // Text beyond kMaxTextLength is cut back; setPlainText fires textChanged again, but the second
    // time the length is at the limit, so it stops there.
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = memo_->toPlainText();
        if (t.size() > sms::kMaxTextLength)
            memo_->setPlainText(t.left(sms::kMaxTextLength));
    });
    layout->addWidget(memo_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    QPushButton* quit = buttons->addButton(QStringLiteral("退出"), QDialogButtonBox::RejectRole);
    quit->setObjectName(QStringLiteral("btnQuit"));
    connect(ok, &QPushButton::clicked, this, &TfrmDxnr::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TfrmDxnr::confirm() {
    // An empty text keeps the dialog open with a warning instead of accepting.
    if (memo_->toPlainText().isEmpty()) {
        prompt_.warning(sms::kNoText);
        return;
    }
    text_ = memo_->toPlainText();
    accept();
}

std::optional<QString> TfrmDxnr::ask(Prompt& prompt, QWidget* parent) {
    TfrmDxnr dialog(prompt, parent);
    execCentred(dialog, parent);
    // Closing the window or pressing 退出 leaves the result unaccepted, which gives nullopt.
    if (dialog.result() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

TfrmDx3::TfrmDx3(TDM& dm, Prompt& prompt, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt),
      textSource_([&prompt](QWidget* p) { return TfrmDxnr::ask(prompt, p); }) {
    using C = ColumnFormat;
    setObjectName(QStringLiteral("TfrmDx3"));
    setWindowTitle(sms::kExpiryTitle);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    account_ = new SmsAccountBox(bulkAccountIni(dm_), objectName(), true, this);
    buttons_ = addAccountRow(layout, this, account_,
                             {{"btnTickAll", "选择全部", [this] { setTicks(true); }},
                              {"btnTickNone", "选择取消", [this] { setTicks(false); }},
                              {"btnSend", "发送短信", [this] { send(); }}});

    auto* middle = new QHBoxLayout;
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    model_ = new QueryModel(grid_);
    grid_->setModel(model_);
    grid_->setColumns({{"fw_code", "房号", C::Text, 70},
                       {"zkhname", "客户名称", C::Text, 80},
                       {"startdate", "合同开始日期", C::Date, 90},
                       {"enddate", "合同结束日期", C::Date, 90},
                       {"lxdh", "联系电话", C::Text, 100},
                       {kTick, "选择群发", C::Check, 60, GridStyle::MoneyGreen}});
    grid_->setFooterCount(QStringLiteral("fw_code"));
    grid_->setMinimumSize(560, 300);
    connectTickColumn(*grid_, *model_, kTick, [this](qint64 id, bool ticked) {
        try {
            sms::setExpiryTick(*dm_.db(), id, ticked);
            return true;
        } catch (const DbError& e) {
            prompt_.show(dbReadFailure(e));
            return false;
        }
    });
    middle->addWidget(grid_, 1);
    run_ = new SmsRunPanel(this);
    middle->addWidget(run_);
    layout->addLayout(middle, 1);
    connect(run_, &SmsRunPanel::runningChanged, this, &TfrmDx3::setRunning);

    try {
        // Ticks from an earlier session are cleared before the first load, so the window opens
        // with nothing selected.
        sms::clearExpiryTicks(*dm_.db());
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    showAll();
}

void TfrmDx3::open(TDM& dm, Prompt& prompt, QWidget* parent) {
    TfrmDx3 window(dm, prompt, parent);
    execCentred(window, parent);
}

void TfrmDx3::showAll() {
    const sms::Query q =
        sms::expiryListQuery(dm_.db()->dialect(), dm_.clock().today(), dm_.settings().cs.mq);
    reloadGrid(*grid_, *model_, *dm_.db(), prompt_, q.sql, q.values);
}

void TfrmDx3::setTicks(bool ticked) {
    try {
        // Ticking all marks only the tenancies that match today and the warning days, while
        // clearing takes no date and clears ticks regardless.
        if (ticked)
            sms::tickAllExpiring(*dm_.db(), dm_.clock().today(), dm_.settings().cs.mq);
        else
            sms::clearExpiryTicks(*dm_.db());
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
    }
    showAll();
}

void TfrmDx3::send() {
    const sms::Account account = account_->account();
    if (const Outcome ok = sms::checkAccount(account); !ok) {
        prompt_.warning(ok.message);
        return;
    }
    const std::optional<QString> text = textSource_(this);
    // A cancelled or empty text stops here, before the account is remembered.
    if (!text || text->isEmpty())
        return;
    account_->remember();
    std::vector<sms::Notice> notices;
    try {
        notices = sms::expiryNotices(*dm_.db(), *text);
    } catch (const DbError& e) {
        prompt_.show(dbReadFailure(e));
        return;
    }
    // No callback is given for each notice, so accepted reminders leave no history row; only the
    // run's log line is written.
    run_->start(sms::readGatewaySettings(dm_.loginIni()), account, std::move(notices), {},
                [this](bool) {
                    prompt_.info(sms::kFinished);
                    sms::logRun(*dm_.db(), dm_.session(), dm_.clock(), sms::kExpiryRun);
                });
}

void TfrmDx3::setRunning(bool running) {
    for (QPushButton* b : std::as_const(buttons_))
        b->setEnabled(!running);
    // The grid is disabled so the ticks stay as they were when the notices were built.
    grid_->setEnabled(!running);
}

void TfrmDx3::reject() {
    // Closing cancels the run before the dialog closes.
    run_->cancel();
    QDialog::reject();
}
