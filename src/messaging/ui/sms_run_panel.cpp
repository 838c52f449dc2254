/*
 * Builds the result box, progress bar and stop button of a sending run around a NoticeRun, and
 * turns the run's signals into result lines, progress steps and calls to the window's callbacks.
 * start() keeps its own copy of the notices, so the noticeDone handler can look each notice up by
 * its index. start() also stores the two callbacks, enables the stop button and emits
 * runningChanged(true). The finished handler disables the button again, notes a stop, emits
 * runningChanged(false) and then calls the window back.
 */
#include "sms_run_panel.h"

#include <QEventLoop>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

SmsRunPanel::SmsRunPanel(QWidget* parent) : QWidget(parent), run_(new NoticeRun(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(QStringLiteral("发送结果"), this);
    auto* inner = new QVBoxLayout(group);
    results_ = new QPlainTextEdit(group);
    results_->setObjectName(QStringLiteral("memResults"));
    results_->setReadOnly(true);
    results_->setMinimumWidth(220);
    inner->addWidget(results_);
    layout->addWidget(group, 1);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setValue(0);
    layout->addWidget(progress_);
    cancel_ = new QPushButton(QStringLiteral("停止发送"), this);
    cancel_->setObjectName(QStringLiteral("btnStop"));
    cancel_->setAutoDefault(false);
    cancel_->setEnabled(false);
    cancel_->setToolTip(QStringLiteral("发完正在发送的这一条后停止"));
    // The button disables itself before asking the run to cancel, so further clicks cannot ask
    // again while the notice being sent completes.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancel_->setEnabled(false);
        run_->cancel();
    });
    layout->addWidget(cancel_);

    connect(run_, &NoticeRun::noticeDone, this,
            [this](int i, bool skipped, bool accepted, const QString&) {
                // i indexes the vector given to start(), so notices_ has to hold the same notices
                // in the same order as the vector passed to the run.
                const sms::Notice& n = notices_[static_cast<size_t>(i)];
                if (skipped)
                    addLine(n.noPhoneLine());
                else if (!accepted)
                    addLine(n.failedLine());
                else if (accepted_)
                    accepted_(n);
                // For the third notice, i is 2 and the bar shows 3 out of the range set in
                // start().
                progress_->setValue(i + 1);
            });
    connect(run_, &NoticeRun::finished, this, [this](bool cancelled) {
        cancel_->setEnabled(false);
        if (cancelled)
            addLine(QStringLiteral("已停止发送"));
        emit runningChanged(false);
        if (finished_)
            finished_(cancelled);
    });
}

// Asks the run to stop, so that sends do not carry on after the panel that shows their results has
// gone.
SmsRunPanel::~SmsRunPanel() {
    run_->cancel();
}

void SmsRunPanel::start(const sms::GatewaySettings& gateway, const sms::Account& account,
                        std::vector<sms::Notice> notices, Accepted accepted, Finished finished) {
    // Copied here because the parameter itself is moved into the run below.
    notices_ = notices;
    accepted_ = std::move(accepted);
    finished_ = std::move(finished);
    // The upper bound is at least 1, so an empty list gives a 0..1 bar instead of a 0..0 range,
    // which QProgressBar shows as busy.
    progress_->setRange(0, std::max<int>(1, static_cast<int>(notices_.size())));
    progress_->setValue(0);
    cancel_->setEnabled(true);
    emit runningChanged(true);
    // A sender set through setSender takes the place of the gateway settings. Without one, the run
    // uses the gateway.
    if (sender_)
        run_->start(sender_, account, std::move(notices));
    else
        run_->start(gateway, account, std::move(notices));
}

void SmsRunPanel::addLine(const QString& line) {
    results_->appendPlainText(line);
}

QString SmsRunPanel::results() const {
    return results_->toPlainText();
}
