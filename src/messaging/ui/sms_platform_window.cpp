/*
 * Offers two buttons that run the callbacks the caller supplies, one for charge notices and one
 * for expiry reminders; the dialog opens no window itself.
 */
#include "sms_platform_window.h"

#include "sms_notices.h"
#include "sms_windows_common.h"

#include <QPushButton>
#include <QVBoxLayout>

Tfrm_dx_pt::Tfrm_dx_pt(std::function<void()> chargeNotices, std::function<void()> expiryReminders,
                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Tfrm_dx_pt"));
    setWindowTitle(sms::kPlatformTitle);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->setContentsMargins(36, 24, 36, 24);
    QPushButton* charge = smsButton(this, "btnChargeNotices", sms::kChargeRun);
    QPushButton* expiry = smsButton(this, "btnExpiryReminders", sms::kExpiryTitle);
    // Both buttons get the same minimum size and are stacked in this order.
    for (QPushButton* b : {charge, expiry}) {
        b->setMinimumSize(200, 44);
        layout->addWidget(b);
    }
    connect(charge, &QPushButton::clicked, this, std::move(chargeNotices));
    connect(expiry, &QPushButton::clicked, this, std::move(expiryReminders));
}
