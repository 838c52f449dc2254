#pragma once

#include "outcome.h"

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// A page of the backup dialog: its own content, a busy bar that moves while
// the worker copies, and the buttons "确定" and "退出".
class WorkerPage : public QWidget {
    Q_OBJECT
public:
    explicit WorkerPage(QWidget* parent);
    bool isBusy() const { return busy_; }

signals:
    // "退出", or the work is done and the dialog closes.
    void closeRequested();

protected:
    QVBoxLayout* content() const { return content_; }
    // Runs the job on the worker thread; the window keeps painting and takes
    // no input until the job is over.
    Outcome runInWorker(std::function<Outcome()> job);
    virtual void go() = 0;

private:
    QVBoxLayout* content_;
    QProgressBar* busyBar_;
    QLabel* busyText_;
    QPushButton* ok_;
    QPushButton* exit_;
    bool busy_ = false;
};
