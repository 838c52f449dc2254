#pragma once

#include "sms_gateway.h"
#include "sms_notices.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// A sending run off the window's thread: the notices go out one after the
// other on a worker thread, each result comes back to the thread that owns
// the run (which records it in the database), and a cancel stops the run
// between two messages, never in the middle of one.
class NoticeRun : public QObject {
    Q_OBJECT
public:
    // What sends one message; the gateway by default, a stand-in in tests.
    using Sender = std::function<QString(const sms::Account&, const sms::Message&)>;

    explicit NoticeRun(QObject* parent = nullptr);
    ~NoticeRun() override;

    void start(const sms::GatewaySettings& gateway, const sms::Account& account,
               std::vector<sms::Notice> notices);
    void start(Sender sender, const sms::Account& account, std::vector<sms::Notice> notices);
    void cancel() { cancelled_ = true; }
    bool running() const { return running_; }

signals:
    // A notice without a phone counts as done without a reply (skipped).
    void noticeDone(int index, bool skipped, bool accepted, const QString& reply);
    void finished(bool cancelled);

private:
    void join();

    std::thread worker_;
    std::atomic<bool> cancelled_{false};
    bool running_ = false;
};
