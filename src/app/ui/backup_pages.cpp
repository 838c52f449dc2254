/*
 * Backs up the data folder into a .jbk file, and restores one in its place. Each go() checks the
 * session's right through guards::mayOperateData, asks for a file through FileDialogs, runs the
 * slow step through runInWorker and reports the returned Outcome through Prompt. A restore job
 * runs in two worker steps, prepare and then commit, and asks the operator once more between them
 * when the job reports an unsealed-copy notice. The local restore closes the program's own
 * connection before commit and reopens it if commit fails; the server restore leaves that
 * connection open. Success emits closeRequested() for a backup and restored() for a restore.
 */
#include "backup_pages.h"

#include "auto_backup.h"
#include "backup_service.h"
#include "clock.h"
#include "file_dialogs.h"
#include "guards.h"
#include "prompt.h"
#include "restore_job.h"
#include "server_backup.h"
#include "server_restore.h"
#include "tdm.h"
#include "unsealed_copy.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kFilter = QStringLiteral("数据备份文件 (*.jbk)");
const QString kEveryDesk = QStringLiteral("数据在服务器上，恢复会替换所有电脑(前台)的数据。");

// Gives each display field an object name, so it can be found by name, and makes it read-only so
// it only shows session data.
QLineEdit* readOnly(const QString& text, const QString& objectName, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

BackupPage::BackupPage(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent)
    : WorkerPage(parent), dm_(dm), prompt_(prompt), files_(files) {
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("备份人："),
                 readOnly(dm_.session().operatorName, QStringLiteral("edtOperator"), this));
    form->addRow(QStringLiteral("备份时间："),
                 readOnly(dm_.clock().today().toString(QStringLiteral("yyyy-MM-dd")),
                          QStringLiteral("edtDate"), this));
    content()->addLayout(form);
}

void BackupPage::go() {
    if (Outcome right = guards::mayOperateData(dm_.session()); !right) {
        prompt_.show(right);
        return;
    }
    // The suggested name carries today's date as eight digits (yyyyMMdd) and sits in the user's
    // home folder.
    const QString suggested =
        QDir::home().filePath(QStringLiteral("数据备份%1.jbk")
                                  .arg(dm_.clock().today().toString(QStringLiteral("yyyyMMdd"))));
    const QString chosen = files_.saveFile(QStringLiteral("数据备份"), kFilter, suggested);
    if (chosen.isEmpty())
        return;
    // The name checked and written is the one backupTargetName derives from the choice, which may
    // differ from the chosen text. If that file already exists, nothing is written.
    const QString target = backupTargetName(chosen);
    if (QFileInfo::exists(target)) {
        prompt_.warning(kBackupExists);
        return;
    }
    const QString folder = dm_.dataFolder();
    // Folder and target are captured by value, so the worker holds its own copies of the strings.
    const Outcome o = runInWorker([folder, target] { return backupDataFolder(folder, target); });
    if (!o) {
        prompt_.warning(QStringLiteral("备份数据失败!\n") + o.message);
        return;
    }
    prompt_.info(QStringLiteral("数据备份成功!"));
    emit closeRequested();
}

RestorePage::RestorePage(TDM& dm, Prompt& prompt, FileDialogs& files, QWidget* parent)
    : WorkerPage(parent), dm_(dm), prompt_(prompt), files_(files) {
    QString question = QStringLiteral("请确定是否要恢复数据！");
    // On a server the question also warns that every desk's data is replaced.
    if (dm_.onServer())
        question += QLatin1Char('\n') + kEveryDesk;
    auto* text = new QLabel(question, this);
    text->setAlignment(Qt::AlignCenter);
    content()->addWidget(text);
}

void RestorePage::go() {
    if (Outcome right = guards::mayOperateData(dm_.session()); !right) {
        prompt_.show(right);
        return;
    }
    const QString file = files_.openFile(QStringLiteral("数据恢复"), kFilter, QDir::homePath());
    if (file.isEmpty())
        return;
    if (dm_.onServer()) {
        restoreOnServer(file);
        return;
    }
    if (!prompt_.confirm(QStringLiteral("确定要恢复吗?")))
        return;
    // The job is shared because two worker lambdas and this method each hold it across the prepare
    // and commit calls. The number of generations is read from the backup settings in the login
    // ini.
    auto job = std::make_shared<RestoreJob>(dm_.mainDbPath(), file,
                                            readBackupSettings(dm_.loginIni()).generations);
    if (Outcome checked = runInWorker([job] { return job->prepare(); }); !checked) {
        prompt_.warning(checked.message);
        return;
    }
    // Stopping here after a successful prepare leaves the data untouched.
    if (!confirmUnsealed(job->unsealedNotice()))
        return;
    // The worker may replace the file only once the program's own connection is closed.
    dm_.disconnect();
    if (Outcome done = runInWorker([job] { return job->commit(); }); !done) {
        // After a failed commit the connection is reopened. The reconnect error is appended to the
        // message only when reopening also fails.
        const Outcome reopened = dm_.connect();
        prompt_.warning(QStringLiteral("数据恢复失败，原数据未改动!\n") + done.message +
                        (reopened ? QString() : QStringLiteral("\n") + reopened.message));
        return;
    }
    prompt_.info(QStringLiteral("数据恢复完毕!"));
    emit restored();
}

bool RestorePage::confirmUnsealed(const QString& notice) {
    // An empty notice needs no answer; otherwise the notice and unsealed_copy::kQuestion go into
    // one confirmation.
    return notice.isEmpty() ||
           prompt_.confirm(notice + QStringLiteral("\n\n") + unsealed_copy::kQuestion);
}

// The program's own connection stays: the job works on one of its own, and
// the other desks go on reading until the new data is committed.
void RestorePage::restoreOnServer(const QString& file) {
    if (!prompt_.confirm(kEveryDesk + QStringLiteral("\n确定要恢复吗?")))
        return;
    // The server job works on the data folder rather than on mainDbPath, and it uses no
    // generations setting.
    auto job = std::make_shared<ServerRestore>(dm_.dataFolder(), file);
    if (Outcome checked = runInWorker([job] { return job->prepare(); }); !checked) {
        prompt_.warning(checked.message);
        return;
    }
    if (!confirmUnsealed(job->unsealedNotice()))
        return;
    if (Outcome done = runInWorker([job] { return job->commitToFolderServer(); }); !done) {
        prompt_.warning(done.message);
        return;
    }
    // The job's keptNotice follows the success text.
    prompt_.info(QStringLiteral("数据恢复完毕!\n") + job->keptNotice());
    emit restored();
}
