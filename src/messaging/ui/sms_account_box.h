#pragma once

#include "sms_request.h"

#include <QGroupBox>

class QLineEdit;

// The three account boxes of every sending window. The corporate number
// (and, where asked, the login name) is remembered between runs in an ini
// file of the data folder; the password is masked and never stored.
class SmsAccountBox final : public QGroupBox {
    Q_OBJECT
public:
    SmsAccountBox(const QString& iniFile, const QString& section, bool rememberLogin,
                  QWidget* parent);

    sms::Account account() const;
    // Writes the remembered boxes; called when a run starts.
    void remember() const;

private:
    QString iniFile_;
    QString section_;
    bool rememberLogin_;
    QLineEdit* corpId_;
    QLineEdit* login_;
    QLineEdit* password_;
};
