/*
 * Shows the login dialog with an operator code, a masked password, a help link and an optional web
 * link, and stays open until a login succeeds or is cancelled. Pressing OK runs accept, which
 * checks the entered code and password through attemptLogin. When that attempt reports a missing
 * database and the user agrees, a new database is allowed and the login is retried once. Counters
 * from any attempt that reached the database are kept for the caller through counters().
 */
#include "login_dialog.h"

#include "enter_navigator.h"
#include "prompt.h"
#include "tdm.h"
#include "web_link.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLoadForm::TLoadForm(TDM& dm, Prompt& prompt, QWidget* parent)
    : QDialog(parent), dm_(dm), prompt_(prompt) {
    setObjectName(QStringLiteral("LoadForm"));
    setWindowTitle(QStringLiteral("系统登陆"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(kMainCaption, this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* form = new QFormLayout;
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("edtCode"));
    const QString remembered = rememberedLoginCode(dm_);
    // The code saved after the last successful login fills the field; with none saved, "system" is
    // offered.
    code_->setText(remembered.isEmpty() ? QStringLiteral("system") : remembered);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("edtPassword"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(QStringLiteral("初始密码为空！"));
    form->addRow(QStringLiteral("操作员："), code_);
    form->addRow(QStringLiteral("密  码："), password_);
    layout->addLayout(form);

    auto* links = new QHBoxLayout;
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">查看帮助</a>"), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    // The link's href is ignored; any activation emits the fixed topic "login".
    connect(help, &QLabel::linkActivated, this,
            [this] { emit helpRequested(QStringLiteral("login")); });
    links->addWidget(help);
    links->addStretch();
    const QString www = dm_.settings().login.www;
    // The web link appears only when the settings give an address.
    if (!www.isEmpty()) {
        QLabel* web = makeWebLink(www, this);
        web->setObjectName(QStringLiteral("lblWww"));
        links->addWidget(web);
    }
    layout->addLayout(links);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // The OK button and Enter (OK is the default button) go through the overridden accept, so the
    // dialog closes only after a successful check.
    connect(buttons, &QDialogButtonBox::accepted, this, &TLoadForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TLoadForm::reject);
    layout->addWidget(buttons);
    setMinimumWidth(380);
    // Focus starts on the password because the code is usually filled in already.
    password_->setFocus();
}

void TLoadForm::accept() {
    LoginAttempt a = attemptLogin(dm_, code_->text(), password_->text());
    // The retry uses the same field text. If the user declines, the first attempt's failure is
    // reported.
    if (a.missingDatabase && prompt_.ask(dm_.newDatabaseQuestion())) {
        dm_.allowNewDatabase();
        a = attemptLogin(dm_, code_->text(), password_->text());
    }
    // Counters are taken even from a failed login, as long as it reached the database; an earlier
    // failure leaves the previous counters unchanged.
    if (a.reachedDatabase)
        counters_ = a.counters;
    if (!a.outcome) {
        prompt_.warning(a.outcome.message);
        // Focus moves to the code only when it is blank; otherwise it stays where it was.
        if (code_->text().trimmed().isEmpty())
            code_->setFocus();
        return;
    }
    // Only a successful login's code is remembered, trimmed, and only before the dialog closes.
    rememberLoginCode(dm_, code_->text().trimmed());
    QDialog::accept();
}
