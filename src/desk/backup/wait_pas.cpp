#include "wait_pas.h"

#include <exception>

WaitPas::WaitPas(std::function<Outcome()> job, QObject* parent)
    : QThread(parent), job_(std::move(job)) {}

void WaitPas::run() {
    // An exception must not leave the thread: the dialog reports the result.
    try {
        result_ = job_();
    } catch (const std::exception& e) {
        result_ = Outcome::failure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        result_ = Outcome::failure(QStringLiteral("未知错误"));
    }
}
