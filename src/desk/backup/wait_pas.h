#pragma once

#include "outcome.h"

#include <QThread>
#include <functional>

// WaitPas: the worker thread of backup and restore. It runs one file job
// and ends; the dialog waits for `finished` and then reads the result.
class WaitPas final : public QThread {
    Q_OBJECT
public:
    explicit WaitPas(std::function<Outcome()> job, QObject* parent = nullptr);
    // Valid once the thread has finished.
    const Outcome& result() const { return result_; }

protected:
    void run() override;

private:
    std::function<Outcome()> job_;
    Outcome result_;
};
