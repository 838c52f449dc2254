/*
 * Shows one MeterBoxes filled from a bill and returns the typed readings only when the operator
 * confirms with every box holding a number. ask runs the dialog modally and reads the readings
 * back before the dialog is destroyed.
 */
#include "reading_dialog.h"

#include "enter_navigator.h"
#include "meter_boxes.h"
#include "records.h"
#include "row.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_kd::Tfrm_kd(Prompt& prompt, const FieldNames& names, const billing::BillRow& bill,
                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Tfrm_kd"));
    setWindowTitle(QStringLiteral("水电刻度输入窗体"));
    meters_ = new MeterBoxes(prompt, names, this);
    meters_->load(billing::rowOf(bill));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // OK does nothing while any box holds something other than a number, so the dialog stays open.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (meters_->holdNumbers())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(meters_);
    layout->addLayout(buttons);
    EnterNavigator::install(this);
}

settlement::Readings Tfrm_kd::readings() const {
    return meters_->readings();
}

std::optional<settlement::Readings> Tfrm_kd::ask(Prompt& prompt, const FieldNames& names,
                                                 const billing::BillRow& bill, QWidget* parent) {
    Tfrm_kd dialog(prompt, names, bill, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The readings are read after exec returns, while the dialog still exists on the stack.
    return dialog.readings();
}
