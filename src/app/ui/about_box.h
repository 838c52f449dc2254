#pragma once

#include <QDialog>

// TfrmWelcome "关于...". The supplier's web address is the `www` of login.ini;
// without one the box names no address.
class TfrmWelcome : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWelcome(const QString& www, QWidget* parent = nullptr);
};
