/*
 * Gives WorkerPage a fixed frame: a content layout for subclasses, a hidden busy indicator, and
 * the 确定/退出 buttons, with 确定 calling the subclass's go(). runInWorker runs a job on a WaitPas
 * thread while a local event loop keeps the window painting, then returns the worker's result.
 * busy_ is true only during that span.
 */
#include "worker_page.h"

#include "wait_pas.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

WorkerPage::WorkerPage(QWidget* parent) : QWidget(parent) {
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    content_ = new QVBoxLayout;
    layout->addLayout(content_);
    busyBar_ = new QProgressBar(this);
    busyBar_->setObjectName(QStringLiteral("busyBar"));
    // A 0..0 range turns the bar into an indeterminate busy indicator.
    busyBar_->setRange(0, 0);
    busyBar_->setTextVisible(false);
    busyText_ = new QLabel(QStringLiteral("正在复制数据，请稍候……"), this);
    // Hidden widgets keep their space, so showing them during a run does not resize the page.
    for (QWidget* w : {static_cast<QWidget*>(busyBar_), static_cast<QWidget*>(busyText_)}) {
        QSizePolicy keepRoom = w->sizePolicy();
        keepRoom.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keepRoom);
        w->setVisible(false);
        layout->addWidget(w);
    }
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setObjectName(QStringLiteral("btnOk"));
    exit_ = new QPushButton(QStringLiteral("退出"), this);
    exit_->setObjectName(QStringLiteral("btnExit"));
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(exit_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] { go(); });
    connect(exit_, &QPushButton::clicked, this, &WorkerPage::closeRequested);
}

Outcome WorkerPage::runInWorker(std::function<Outcome()> job) {
    busy_ = true;
    ok_->setEnabled(false);
    exit_->setEnabled(false);
    busyBar_->setVisible(true);
    busyText_->setVisible(true);
    WaitPas worker(std::move(job));
    QEventLoop loop;
    // finished is emitted on the worker thread and reaches the loop queued, so it quits the loop
    // even when the job ends before exec starts.
    connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // wait() makes sure the thread has fully stopped before worker is destroyed at the end of the
    // scope.
    worker.wait();
    busyBar_->setVisible(false);
    busyText_->setVisible(false);
    ok_->setEnabled(true);
    exit_->setEnabled(true);
    busy_ = false;
    return worker.result();
}
