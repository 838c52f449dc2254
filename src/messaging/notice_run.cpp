/*
 * Sends a list of notices on a worker thread and reports each result, and the end of the run,
 * through queued calls that run on the thread the run belongs to. start joins any earlier worker
 * before clearing the flags, the worker reads cancelled_ before each notice, and the last queued
 * call clears running_, joins the worker and emits finished. The destructor cancels and then
 * joins, so it waits for the message being sent to finish.
 */
#include "notice_run.h"

#include <QMetaObject>
#include <QPointer>

NoticeRun::NoticeRun(QObject* parent) : QObject(parent) {}

NoticeRun::~NoticeRun() {
    cancel();
    join();
}

void NoticeRun::join() {
    if (worker_.joinable())
        worker_.join();
}

void NoticeRun::start(const sms::GatewaySettings& gateway, const sms::Account& account,
                      std::vector<sms::Notice> notices) {
    start([gateway](const sms::Account& a,
                    const sms::Message& m) { return sms::send(gateway, a, m); },
          account, std::move(notices));
}

void NoticeRun::start(Sender sender, const sms::Account& account,
                      std::vector<sms::Notice> notices) {
    join();
    cancelled_ = false;
    running_ = true;
    worker_ = std::thread([this, sender = std::move(sender), account = sms::trimmed(account),
                           notices = std::move(notices)] {
        // A notice without a phone is not sent: it reports skipped with an empty reply and
        // accepted false.
        for (int i = 0; i < static_cast<int>(notices.size()) && !cancelled_; ++i) {
            const sms::Notice& n = notices[static_cast<size_t>(i)];
            QString reply;
            if (n.hasPhone())
                reply = sender(account, {n.mobile, n.text});
            const bool skipped = !n.hasPhone();
            const bool accepted = !skipped && sms::accepted(reply);
            QMetaObject::invokeMethod(
                this,
                [this, i, skipped, accepted, reply] {
                    emit noticeDone(i, skipped, accepted, reply);
                },
                Qt::QueuedConnection);
        }
        const bool stopped = cancelled_;
        QMetaObject::invokeMethod(
            this,
            [this, stopped] {
                running_ = false;
                join();
                emit finished(stopped);
            },
            Qt::QueuedConnection);
    });
}
