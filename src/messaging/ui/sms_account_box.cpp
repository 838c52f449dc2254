/*
 * Lays out the three account boxes and ties two of them to an ini file. The corporate number is
 * loaded and saved under the given section, the login name only when rememberLogin is set, and the
 * password never.
 */
#include "sms_account_box.h"

#include "util/ini_file.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

const QString kCorp = QStringLiteral("corp_id");
const QString kLogin = QStringLiteral("login_name");

QLineEdit* box(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumWidth(140);
    return e;
}

} // namespace

SmsAccountBox::SmsAccountBox(const QString& iniFile, const QString& section, bool rememberLogin,
                             QWidget* parent)
    : QGroupBox(QStringLiteral("短信帐号"), parent), iniFile_(iniFile), section_(section),
      rememberLogin_(rememberLogin) {
    auto* form = new QFormLayout(this);
    corpId_ = box(this, "edtCorpId");
    login_ = box(this, "edtLoginName");
    password_ = box(this, "edtPassword");
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("企业编号："), corpId_);
    form->addRow(QStringLiteral("短信帐号："), login_);
    form->addRow(QStringLiteral("密码："), password_);
    // Each window passes its own object name as the section, so windows sharing one ini file keep
    // separate values.
    corpId_->setText(util::readIni(iniFile_, section_, kCorp));
    if (rememberLogin_)
        login_->setText(util::readIni(iniFile_, section_, kLogin));
}

sms::Account SmsAccountBox::account() const {
    // Returned untrimmed; only remember trims, before writing.
    return {corpId_->text(), login_->text(), password_->text()};
}

void SmsAccountBox::remember() const {
    util::writeIni(iniFile_, section_, kCorp, corpId_->text().trimmed());
    if (rememberLogin_)
        util::writeIni(iniFile_, section_, kLogin, login_->text().trimmed());
}
