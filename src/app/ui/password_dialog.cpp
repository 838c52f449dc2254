/*
 * Shows one tabbed dialog holding a password page, a backup page and a restore page, with only the
 * tab for the session's function code visible. File dialogs come from the caller when given, or
 * else from a DesktopFileDialogs owned by this object. Either worker page can close the dialog,
 * and a successful restore also emits quitRequested. Rejection is refused while either page is
 * busy.
 */
#include "password_dialog.h"

#include "backup_pages.h"
#include "desktop_file_dialogs.h"
#include "function_codes.h"
#include "login_service.h"
#include "prompt.h"
#include "tdm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmSmallForm::TfrmSmallForm(TDM& dm, Prompt& prompt, QWidget* parent, FileDialogs* files)
    : QDialog(parent), dm_(dm), prompt_(prompt),
      ownFiles_(files ? nullptr : std::make_unique<DesktopFileDialogs>(this)),
      files_(files ? files : ownFiles_.get()) {
    setObjectName(QStringLiteral("frmSmallForm"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    // Tab order sets the indexes showPageOfFunction uses: 0 password, 1 backup, 2 restore.
    pages_->addTab(buildPasswordPage(), QStringLiteral("更改密码"));
    addWorkerPages();
    layout->addWidget(pages_);
    // This runs only after all three tabs exist, because it hides all but one of them.
    showPageOfFunction();
}

TfrmSmallForm::~TfrmSmallForm() = default;

void TfrmSmallForm::addWorkerPages() {
    auto* backup = new BackupPage(dm_, prompt_, *files_, this);
    backup->setObjectName(QStringLiteral("pageBackup"));
    auto* restore = new RestorePage(dm_, prompt_, *files_, this);
    restore->setObjectName(QStringLiteral("pageRestore"));
    pages_->addTab(backup, QStringLiteral("本期数据备份"));
    pages_->addTab(restore, QStringLiteral("本期数据恢复"));
    for (WorkerPage* page : {static_cast<WorkerPage*>(backup), static_cast<WorkerPage*>(restore)})
        connect(page, &WorkerPage::closeRequested, this, &QDialog::accept);
    // After a restore the dialog is accepted first, then quitRequested asks the program to end.
    connect(restore, &RestorePage::restored, this, [this] {
        accept();
        emit quitRequested();
    });
    backup_ = backup;
    restore_ = restore;
}

void TfrmSmallForm::showPageOfFunction() {
    // For example, the Restore code gives index 2. Any other code, including ChangePassword, falls
    // back to the password tab 0.
    int shown = 0;
    if (dm_.session().functionCode == functions::Backup)
        shown = 1;
    else if (dm_.session().functionCode == functions::Restore)
        shown = 2;
    for (int i = 0; i < pages_->count(); ++i)
        pages_->setTabVisible(i, i == shown);
    pages_->setCurrentIndex(shown);
}

void TfrmSmallForm::reject() {
    // While either page is busy, Esc and the Exit button do nothing.
    if (backup_->isBusy() || restore_->isBusy())
        return;
    QDialog::reject();
}

QWidget* TfrmSmallForm::buildPasswordPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    operator_ = new QComboBox(page);
    operator_->setObjectName(QStringLiteral("cmbOperator"));
    for (const Row& r :
         dm_.db()->select(QStringLiteral("select id, code from baseinfo where flag=9 order by id")))
        operator_->addItem(r.text("code"), r.integer("id"));
    // The session knows the operator by id; the display name may differ from the code.
    const int mine = operator_->findData(dm_.session().operatorId);
    // If the session's id is not listed, the combo keeps its first item.
    if (mine >= 0)
        operator_->setCurrentIndex(mine);
    auto masked = [page](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    old_ = masked("edtOld");
    new_ = masked("edtNew");
    confirm_ = masked("edtConfirm");
    form->addRow(QStringLiteral("操作员："), operator_);
    form->addRow(QStringLiteral("旧密码："), old_);
    form->addRow(QStringLiteral("新密码："), new_);
    form->addRow(QStringLiteral("确认密码："), confirm_);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), page);
    ok->setObjectName(QStringLiteral("btnChange"));
    auto* quit = new QPushButton(QStringLiteral("退出"), page);
    quit->setObjectName(QStringLiteral("btnExit"));
    connect(ok, &QPushButton::clicked, this, &TfrmSmallForm::changePassword);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    form->addRow(buttons);
    return page;
}

void TfrmSmallForm::changePassword() {
    // The operator is passed by its displayed code, not by id. The outcome is shown either way,
    // but the fields are cleared only on success, so a failed entry can be corrected.
    const Outcome o = ::changePassword(dm_, operator_->currentText(), old_->text(), new_->text(),
                                       confirm_->text());
    prompt_.show(o);
    if (o) {
        old_->clear();
        new_->clear();
        confirm_->clear();
    }
}
