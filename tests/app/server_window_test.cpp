/*
 * Drives the small-form window of a desk whose data is on a database server through a backup and
 * then a restore, using scripted file dialogs and prompts, and checks the messages shown and the
 * rows left behind. Every case is skipped unless TempData can point at a server. The fixture
 * builds a TDM on a fixed clock, grants the "expand17" right and reports any prompt or dialog left
 * without a scripted answer as a failure. open sets the session's function code before it builds
 * the form, because that code picks the page the form shows, and clickOk presses the OK button on
 * that page.
 */
#include "backup_service.h"
#include "clock.h"
#include "function_codes.h"
#include "password_dialog.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompt.h"
#include "server_restore.h"
#include "tdm.h"
#include "temp_data.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

// The backup dialog of a desk whose data lives on a database server. These
// cases need the server (LUANQISHE_TEST_PG).
namespace {

struct ServerWindow : ::testing::Test {
    TempData server;
    TempData files;
    FixedClock clock{QDate(2024, 6, 5)};
    ScriptedPrompt prompt;
    ScriptedFileDialogs dialogs;
    std::unique_ptr<TDM> dm;

    void SetUp() override {
        // pointAtServer returns false when no server is configured, so the case is skipped instead
        // of failing.
        if (!server.pointAtServer())
            GTEST_SKIP() << "needs LUANQISHE_TEST_PG";
        dm = std::make_unique<TDM>(server.path(), clock);
        ASSERT_TRUE(dm->connect());
        dm->session().operatorName = "王会计";
        dm->session().rights.insert("expand17");
        // One handler serves both scripts, so an unexpected question or file dialog fails the case
        // at once.
        auto fail = [](const QString& f) { ADD_FAILURE() << f.toStdString(); };
        prompt.setFailureHandler(fail);
        dialogs.setFailureHandler(fail);
    }
    std::unique_ptr<TfrmSmallForm> open(int code) {
        dm->session().functionCode = code;
        auto f = std::make_unique<TfrmSmallForm>(*dm, prompt, nullptr, &dialogs);
        f->show();
        return f;
    }
    void clickOk(TfrmSmallForm& f) {
        QTest::mouseClick(f.pages()->currentWidget()->findChild<QPushButton*>("btnOk"),
                          Qt::LeftButton);
    }
    // Client rows (flag 2) are joined in id order, so a restore can be checked against the exact
    // set of clients.
    QString clients() {
        return joined(*dm->db(), "select code from baseinfo where flag=2 order by id");
    }
};

} // namespace

TEST_F(ServerWindow, BackupThenRestoreSaysEveryDeskIsReplacedAndWhereTheOldDataWent) {
    dm->db()->exec("insert into baseinfo(id,flag,code) values(100,2,'张三')");
    {
        auto f = open(functions::Backup);
        dialogs.queueAnswer(files.file("服务器"));
        clickOk(*f);
        EXPECT_EQ(prompt.lastText(), "数据备份成功!");
        EXPECT_TRUE(checkBackupFile(files.file("服务器.jbk")));
    }
    // This client is added after the backup, so the restore must remove it.
    dm->db()->exec("insert into baseinfo(id,flag,code) values(101,2,'李四')");

    auto f = open(functions::Restore);
    QSignalSpy quit(f.get(), &TfrmSmallForm::quitRequested);
    // The restore page must warn, before anything is chosen, that every desk's data is replaced.
    const QList<QLabel*> labels = f->pages()->currentWidget()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* l) { return l->text().contains("所有电脑"); }));
    dialogs.queueAnswer(files.file("服务器.jbk"));
    // This answers yes to the confirmation question that the OK click raises.
    prompt.queueAnswer(true);
    clickOk(*f);
    const QStringList shown = prompt.texts();
    ASSERT_GE(shown.size(), 2);
    // The confirmation is the second-to-last prompt, because the last one reports completion.
    EXPECT_TRUE(shown[shown.size() - 2].contains("所有电脑")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[shown.size() - 2].endsWith("确定要恢复吗?"));
    // Before a restore the data already on the server is saved to the backup folder; exactly one
    // copy must exist, and the final message names it.
    const QStringList kept = ServerRestore::keptBackups(server.file("backup"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(prompt.lastText(), "数据恢复完毕!\n服务器上原有的数据已备份到 " + kept.first());
    // A finished restore asks exactly once for the program to quit.
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(clients(), "张三");
}
