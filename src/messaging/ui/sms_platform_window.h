#pragma once

#include <QDialog>
#include <functional>

// "短信平台": the way from the home page to the two bulk senders.
class Tfrm_dx_pt final : public QDialog {
    Q_OBJECT
public:
    Tfrm_dx_pt(std::function<void()> chargeNotices, std::function<void()> expiryReminders,
               QWidget* parent);
};
