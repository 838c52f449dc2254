#pragma once

#include "notice_run.h"

#include <QWidget>
#include <functional>
#include <vector>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The result box "发送结果", the progress bar and the cancel button of a
// sending run: the sends run off the window's thread; each accepted notice
// is handed to the window (which records it), each skipped or refused one
// becomes a line of the result box.
class SmsRunPanel final : public QWidget {
    Q_OBJECT
public:
    explicit SmsRunPanel(QWidget* parent);
    ~SmsRunPanel() override;

    using Accepted = std::function<void(const sms::Notice&)>;
    using Finished = std::function<void(bool cancelled)>;
    void start(const sms::GatewaySettings& gateway, const sms::Account& account,
               std::vector<sms::Notice> notices, Accepted accepted, Finished finished);
    // Tests send through a stand-in instead of the gateway.
    void setSender(NoticeRun::Sender sender) { sender_ = std::move(sender); }
    bool running() const { return run_->running(); }
    void cancel() { run_->cancel(); }
    void addLine(const QString& line);
    QString results() const;

signals:
    void runningChanged(bool running);

private:
    NoticeRun* run_;
    NoticeRun::Sender sender_;
    QPlainTextEdit* results_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    std::vector<sms::Notice> notices_;
    Accepted accepted_;
    Finished finished_;
};
