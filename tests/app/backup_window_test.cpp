/*
 * Drives the small form's pages through scripted file dialogs and prompts. It checks which tab a
 * function code shows, how the backup file is named, and the refusal of an existing target or of a
 * user without rights. It also covers a restore that asks first and then requests quitting, the
 * extra confirmation for an unsealed file, a refused restore that leaves the database open, and
 * the server variant.
 */
#include "backup_seal.h"
#include "backup_service.h"
#include "clock.h"
#include "function_codes.h"
#include "password_dialog.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompt.h"
#include "server_restore.h"
#include "server_template.h"
#include "tdm.h"
#include "temp_data.h"
#include "unsealed_copy.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct BackupWindowTest : ::testing::Test {
    TempData data;
    FixedClock clock{QDate(2024, 3, 20)};
    ScriptedPrompt prompt;
    ScriptedFileDialogs files;
    std::unique_ptr<TDM> dm;

    void SetUp() override {
        data.pointAtServer(connectedTemplate());
        dm = std::make_unique<TDM>(data.path(), clock);
        ASSERT_TRUE(dm->connect().ok);
        dm->session().operatorName = "王会计";
        dm->session().rights.insert("expand17");
        // Any failure the scripted prompt or file dialogs report becomes a test failure carrying
        // their text.
        auto fail = [](const QString& f) { ADD_FAILURE() << f.toStdString(); };
        prompt.setFailureHandler(fail);
        files.setFailureHandler(fail);
    }
    std::unique_ptr<TfrmSmallForm> open(int code) {
        // The form reads the function code from the session to choose its page, so the code is set
        // before the form is built.
        dm->session().functionCode = code;
        auto f = std::make_unique<TfrmSmallForm>(*dm, prompt, nullptr, &files);
        f->show();
        return f;
    }
    static QPushButton* ok(TfrmSmallForm& f) {
        // The OK button is looked up on the current page only.
        return f.pages()->currentWidget()->findChild<QPushButton*>("btnOk");
    }
    int clients() { return dm->db()->scalar("select count(*) from baseinfo where flag=2").toInt(); }
};

} // namespace

TEST_F(BackupWindowTest, TheFunctionCodePicksThePage) {
    const std::pair<int, QString> cases[] = {{functions::ChangePassword, "更改密码"},
                                             {functions::Backup, "本期数据备份"},
                                             {functions::Restore, "本期数据恢复"}};
    for (const auto& [code, title] : cases) {
        auto f = open(code);
        const int current = f->pages()->currentIndex();
        EXPECT_EQ(f->pages()->tabText(current), title);
        // Every other tab is hidden, not just left unselected.
        for (int i = 0; i < f->pages()->count(); ++i)
            EXPECT_EQ(f->pages()->isTabVisible(i), i == current) << title.toStdString();
    }
}

TEST_F(BackupWindowTest, BackupNamesTheFileAndRefusesAnExistingOne) {
    auto f = open(functions::Backup);
    QWidget* page = f->pages()->currentWidget();
    EXPECT_EQ(page->findChild<QLineEdit*>("edtOperator")->text(), "王会计");
    EXPECT_EQ(page->findChild<QLineEdit*>("edtDate")->text(), "2024-03-20");

    // The answer has no extension; the backup gets .jbk added.
    files.queueAnswer(data.file("2024年3月"));
    QTest::mouseClick(ok(*f), Qt::LeftButton);
    EXPECT_EQ(prompt.lastText(), "数据备份成功!");
    EXPECT_TRUE(checkBackupFile(data.file("2024年3月.jbk")).ok);
    EXPECT_EQ(f->result(), int(QDialog::Accepted));

    // A .txt answer maps to the same .jbk name, so this backup is refused as existing.
    files.queueAnswer(data.file("2024年3月.txt"));
    QTest::mouseClick(ok(*f), Qt::LeftButton);
    EXPECT_EQ(prompt.lastText(), kBackupExists);

    // Without rights the click is refused before any file dialog opens, as the count of two
    // requests shows.
    dm->session().rights.clear();
    QTest::mouseClick(ok(*f), Qt::LeftButton);
    EXPECT_EQ(prompt.lastText(), "你没数据操作权力，不能操作数据！");
    EXPECT_EQ(files.requests().size(), 2);
}

TEST_F(BackupWindowTest, RestorePutsTheBackupBackAndEndsTheProgram) {
    if (onPostgres())
        GTEST_SKIP() << "copies fw.db; the server's restore has its own case below";
    dm->db()->exec("insert into baseinfo(id,flag,code) values(100,2,'张三')");
    ASSERT_TRUE(backupDatabase(dm->filePath("fw.db"), data.file("a.jbk")).ok);
    dm->db()->exec("insert into baseinfo(id,flag,code) values(101,2,'李四')");

    auto f = open(functions::Restore);
    QSignalSpy quit(f.get(), &TfrmSmallForm::quitRequested);
    files.queueAnswer(data.file("a.jbk"));
    // Cancel keeps the database open with both clients.
    prompt.queueAnswer(false); // "确定要恢复吗?" answered Cancel
    QTest::mouseClick(ok(*f), Qt::LeftButton);
    EXPECT_EQ(prompt.lastText(), "确定要恢复吗?");
    EXPECT_EQ(prompt.entries().last().kind, ScriptedPrompt::Kind::Confirmation); // OK/Cancel
    ASSERT_NE(dm->db(), nullptr);
    EXPECT_EQ(clients(), 2);

    files.queueAnswer(data.file("a.jbk"));
    prompt.queueAnswer(true);
    QTest::mouseClick(ok(*f), Qt::LeftButton);
    EXPECT_EQ(prompt.lastText(), "数据恢复完毕!");
    EXPECT_EQ(quit.count(), 1);
    // After the restore the database stays closed and one quit is requested; reconnecting shows
    // only the client in the backup.
    EXPECT_EQ(dm->db(), nullptr); // closed until the program starts again
    ASSERT_TRUE(dm->connect().ok);
    EXPECT_EQ(clients(), 1);
}

TEST_F(BackupWindowTest, APlainDatabaseFileIsRestoredOnlyOnceItsFactsAreConfirmed) {
    if (onPostgres())
        GTEST_SKIP() << "copies fw.db; the server's restore has its own case below";
    dm->db()->exec("insert into baseinfo(id,flag,code) values(100,2,'张三')");
    ASSERT_TRUE(backupDatabase(dm->filePath("fw.db"), data.file("a.jbk")).ok);
    // An unsealed copy: the backup with its seal cut off.
    writeBytes(data.file("copy.jbk"), readBytes(data.file("a.jbk")).chopped(seal::kSize));
    dm->db()->exec("insert into baseinfo(id,flag,code) values(101,2,'李四')");

    auto f = open(functions::Restore);
    QSignalSpy quit(f.get(), &TfrmSmallForm::quitRequested);
    files.queueAnswer(data.file("copy.jbk"));
    prompt.queueAnswer(true);  // "确定要恢复吗?"
    // Refusing the second prompt, which shows the file's facts, stops the restore with nothing
    // changed.
    prompt.queueAnswer(false); // the file's facts
    QTest::mouseClick(ok(*f), Qt::LeftButton);
    const QString facts = prompt.lastText();
    EXPECT_TRUE(facts.contains("没有校验码")) << facts.toStdString();
    EXPECT_TRUE(facts.contains("客户 1")) << facts.toStdString();
    EXPECT_TRUE(facts.endsWith(unsealed_copy::kQuestion)) << facts.toStdString();
    EXPECT_EQ(quit.count(), 0);
    ASSERT_NE(dm->db(), nullptr);
    EXPECT_EQ(clients(), 2);

    files.queueAnswer(data.file("copy.jbk"));
    prompt.queueAnswer(true);
    // Both prompts are accepted, so the restore goes through.
    prompt.queueAnswer(true);
    QTest::mouseClick(ok(*f), Qt::LeftButton);
    EXPECT_EQ(prompt.lastText(), "数据恢复完毕!");
    ASSERT_TRUE(dm->connect().ok);
    EXPECT_EQ(clients(), 1);
}

TEST_F(BackupWindowTest, ARefusedRestoreKeepsTheProgramWorking) {
    QFile text(data.file("notes.jbk"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // A text file with a .jbk name.
    text.write(QByteArray("这不是备份\n").repeated(200));
    text.close();

    auto f = open(functions::Restore);
    QSignalSpy quit(f.get(), &TfrmSmallForm::quitRequested);
    files.queueAnswer(data.file("notes.jbk"));
    prompt.queueAnswer(true);
    QTest::mouseClick(ok(*f), Qt::LeftButton);
    // The refusal message ends with the chosen path on its own line; the database stays open and
    // still holds no clients.
    EXPECT_EQ(prompt.lastText(), "所选文件不是数据库文件，不能恢复！\n" + data.file("notes.jbk"));
    EXPECT_EQ(quit.count(), 0);
    ASSERT_NE(dm->db(), nullptr);
    EXPECT_EQ(clients(), 0);
}

// On a desk whose data lives on a database server the same dialog backs the
// server up and restores every desk's data, keeping the server's first.
TEST_F(BackupWindowTest, OnAServerRestoreSaysEveryDeskIsReplacedAndWhereTheOldDataWent) {
    // Runs only against a server database; otherwise the test is skipped.
    if (!onPostgres())
        GTEST_SKIP() << "needs LUANQISHE_TEST_PG";
    const QString sql = "select code from baseinfo where flag=2 order by id";
    dm->db()->exec("insert into baseinfo(id,flag,code) values(100,2,'张三')");
    {
        auto f = open(functions::Backup);
        files.queueAnswer(data.file("服务器"));
        QTest::mouseClick(ok(*f), Qt::LeftButton);
        EXPECT_EQ(prompt.lastText(), "数据备份成功!");
        EXPECT_TRUE(checkBackupFile(data.file("服务器.jbk")));
    }
    dm->db()->exec("insert into baseinfo(id,flag,code) values(101,2,'李四')");

    auto f = open(functions::Restore);
    QSignalSpy quit(f.get(), &TfrmSmallForm::quitRequested);
    // The restore page warns in advance that every desk is affected.
    const QList<QLabel*> labels = f->pages()->currentWidget()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* l) { return l->text().contains("所有电脑"); }));
    files.queueAnswer(data.file("服务器.jbk"));
    prompt.queueAnswer(true);
    QTest::mouseClick(ok(*f), Qt::LeftButton);
    const QStringList shown = prompt.texts();
    ASSERT_GE(shown.size(), 2);
    // The prompt before the last is the confirmation: it names every desk and ends with the
    // question.
    EXPECT_TRUE(shown[shown.size() - 2].contains("所有电脑")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[shown.size() - 2].endsWith("确定要恢复吗?"));
    // Exactly one server backup was kept in the backup folder, and the final message names it.
    const QStringList kept = ServerRestore::keptBackups(data.file("backup"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(prompt.lastText(), "数据恢复完毕!\n服务器上原有的数据已备份到 " + kept.first());
    EXPECT_EQ(quit.count(), 1);
    // Only the client present at backup time remains.
    EXPECT_EQ(joined(*dm->db(), sql), "张三");
}
