/*
 * Sets the audit mark on the money documents of a chosen range of collection dates, with a bar
 * that tracks the run. The constructor presets both date edits to the caller's range and sizes the
 * bar to bulk_audit::kSteps; OK calls confirm and Exit rejects the dialog. confirm passes the
 * database, session, clock and both dates to bulk_audit::run and shows the Outcome it returns
 * through prompt_.
 */
#include "bulk_audit_dialog.h"

#include "bulk_audit.h"
#include "date_edit.h"
#include "modal.h"
#include "prompt.h"
#include "tdm.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_pljs::Tfrm_pljs(TDM& dm, Prompt& prompt, const QDate& from, const QDate& to, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt), from_(new DateEdit(dm.clock(), this)),
      to_(new DateEdit(dm.clock(), this)), progress_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("Tfrm_pljs"));
    setWindowTitle(bulk_audit::kTitle);
    from_->setObjectName(QStringLiteral("dateFrom"));
    to_->setObjectName(QStringLiteral("dateTo"));
    from_->setValue(from);
    to_->setValue(to);
    auto* layout = new QVBoxLayout(this);
    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("收费开始日期："), from_);
    dates->addRow(QStringLiteral("收费结束日期："), to_);
    layout->addLayout(dates);
    auto* note = new QLabel(bulk_audit::kNote, this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    progress_->setObjectName(QStringLiteral("progressBar"));
    progress_->setRange(0, bulk_audit::kSteps);
    progress_->setValue(0);
    layout->addWidget(progress_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    // With auto-default off, pressing Enter in a date edit does not click OK and start a run.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &Tfrm_pljs::confirm);
    auto* exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("btnExit"));
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

void Tfrm_pljs::open(TDM& dm, Prompt& prompt, const QDate& from, const QDate& to, QWidget* parent) {
    // The dialog lives on the stack, so it is destroyed as soon as execCentred returns.
    Tfrm_pljs dialog(dm, prompt, from, to, parent);
    execCentred(dialog, parent);
}

void Tfrm_pljs::confirm() {
    // Resetting the bar means a second run in the same dialog starts from zero.
    progress_->setValue(0);
    prompt_.show(bulk_audit::run(
        *dm_.db(), dm_.session(), dm_.clock(), from_->value(), to_->value(), [this](int step, int) {
            progress_->setValue(step);
            // Repaints the bar while run holds the thread; user input is not processed, so clicks
            // cannot re-enter confirm or close the dialog during the run.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }));
}
