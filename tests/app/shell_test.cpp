/*
 * Covers the program shell around the data module: the dispatcher that turns action names into
 * function codes and windows, the main window's status panels, rights and home page, the login and
 * password dialogs, shortcut keys, application setup with Qt's Chinese translation, the about box,
 * creating a missing database only on request, automatic backups, and the collection window. The
 * fixture points every case at the same server template. start builds a TDM on a clock fixed at
 * 2021-03-05 09:30, and login asserts that attemptLogin succeeds, by default as "system" with an
 * empty password.
 */
#include "about_box.h"
#include "app_setup.h"
#include "backup_service.h"
#include "clock.h"
#include "dispatcher.h"
#include "function_codes.h"
#include "home_page.h"
#include "login_dialog.h"
#include "main_window.h"
#include "password_dialog.h"
#include "scripted_prompt.h"
#include "server_template.h"
#include "tdm.h"
#include "temp_data.h"
#include "util/ini_file.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

struct ShellTest : ::testing::Test {
    TempData data;
    FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(9, 30, 0))};
    ScriptedPrompt prompt;
    std::unique_ptr<TDM> dm;

    void SetUp() override { data.pointAtServer(connectedTemplate()); }
    void start() { dm = std::make_unique<TDM>(data.path(), clock); }
    void login(const QString& code = "system", const QString& pwd = "") {
        ASSERT_TRUE(attemptLogin(*dm, code, pwd).outcome.ok);
    }
};

} // namespace

TEST_F(ShellTest, DispatchSetsTitleRestoresPreviousCodeAndRefusesUnknownActions) {
    start();
    login();
    Dispatcher d(*dm, prompt);
    QString status;
    QObject::connect(&d, &Dispatcher::currentWindowText, [&](const QString& t) { status = t; });
    int seenCode = -1;
    QString seenTitle;
    // The registered callback stands in for a window, so the case can read the session as it is
    // while the window opens.
    d.registerWindow(functions::OtherExpense, [&] {
        seenCode = dm->session().functionCode;
        seenTitle = dm->session().functionTitle;
    });
    dm->session().functionCode = functions::HomePage;
    // "act_other_wh" reaches function 84 with its short title, and the dispatcher reports that
    // title as the current window. Once the callback returns, the home-page code is back.
    d.dispatch("act_other_wh");
    EXPECT_EQ(seenCode, 84);
    EXPECT_EQ(seenTitle, "支出"); // the title, not the caption "其他支出"
    EXPECT_EQ(status, "当前窗体：支出");
    EXPECT_EQ(dm->session().functionCode, functions::HomePage);

    // An unknown action leaves the function code at 0 as well as showing the message.
    d.dispatch("act_no_such_thing");
    EXPECT_EQ(prompt.lastText(), "没有该功能,请于供应商联系!");
    EXPECT_EQ(dm->session().functionCode, 0);
    prompt.clear();
    d.dispatch("act_sf"); // a function whose window is not built answers the same way
    EXPECT_EQ(prompt.lastText(), "没有该功能,请于供应商联系!");
}

TEST_F(ShellTest, MainWindowAfterLoginShowsOperatorAndRights) {
    start();
    ASSERT_TRUE(dm->connect().ok);
    // This operator (flag 9) has an empty password and only the isby2 and isby24 rights. The
    // checks show which actions and home-page buttons those rights turn on.
    dm->db()->insert("baseinfo", {{"id", 70},
                                  {"flag", 9},
                                  {"code", "li"},
                                  {"expand1", ""},
                                  {"name", "李会计"},
                                  {"isby2", true},
                                  {"isby24", true}});
    login("li");
    TfrmMain w(*dm, prompt);
    w.enterSession({});
    EXPECT_EQ(w.statusPanel(1)->text(), "操作员：李会计");
    EXPECT_EQ(w.windowTitle(), kVersionedCaption);
    EXPECT_TRUE(w.action("act_kzt")->isEnabled());
    EXPECT_TRUE(w.action("act_kzt")->isVisible());
    EXPECT_FALSE(w.action("act_stat_mx")->isEnabled());
    ASSERT_NE(w.homePage(), nullptr);
    EXPECT_TRUE(w.homePage()->button("房屋信息")->isEnabled());
    EXPECT_FALSE(w.homePage()->button("租户交钱")->isEnabled());
    EXPECT_EQ(w.statusPanel(0)->text(), "当前窗体：主页...");
}

TEST_F(ShellTest, ConsoleButtonIsHiddenForABranchOffice) {
    // A glc other than the head office hides the console action without disabling it.
    util::writeIni(data.file("login.ini"), "login1", "glc", "东区管理处");
    start();
    dm->allowNewDatabase(); // login.ini came first: the user is asked in real life
    login();
    TfrmMain w(*dm, prompt);
    w.enterSession({});
    EXPECT_FALSE(w.action("act_kzt")->isVisible());
}

TEST_F(ShellTest, PasswordDialogGivesThePreviousCodeBack) {
    start();
    login();
    TfrmMain w(*dm, prompt);
    w.enterSession({});
    dm->session().functionCode = functions::HomePage;
    // The password form is shown modally by dispatch, so the timer closes it from inside that
    // loop.
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "frmSmallForm" && top->isVisible()) {
                EXPECT_EQ(top->windowTitle(), "更改密码");
                top->close();
            }
    });
    w.dispatcher().dispatch("act_change_pwd");
    EXPECT_EQ(dm->session().functionCode, functions::HomePage);
}

TEST_F(ShellTest, LoginDialogStaysOpenOnAWrongPassword) {
    start();
    ASSERT_TRUE(dm->connect().ok);
    dm->db()->exec("update baseinfo set expand1='pw' where flag=9");
    TLoadForm f(*dm, prompt);
    // The password is typed before the dialog is shown.
    f.findChild<QLineEdit*>("edtPassword")->setText("nope");
    f.show();
    QTest::mouseClick(f.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    EXPECT_EQ(prompt.lastText(), "密码错误!");
    // A result of 0 means the dialog was not accepted and stays open for another try.
    EXPECT_EQ(f.result(), 0);
    f.findChild<QLineEdit*>("edtPassword")->setText("pw");
    QTest::mouseClick(f.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    // A successful login remembers its operator code for the next start.
    EXPECT_EQ(rememberedLoginCode(*dm), "system");
}

TEST_F(ShellTest, ShortcutKeysReachTheirFunctionFromTheHomePage) {
    start();
    login();
    TfrmMain w(*dm, prompt);
    w.show();
    w.enterSession({});
    QString title;
    w.dispatcher().registerWindow(functions::MonthlyReading,
                                  [&] { title = dm->session().functionTitle; });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QTest::keyClick(w.homePage(), Qt::Key_F2);
    EXPECT_EQ(title, "每月抄表");
}

TEST_F(ShellTest, ApplicationSetupKeepsTitlesExactAndQtDialogsSpeakChinese) {
    // The application name is saved and set back at the end, because configureApplication changes
    // global state shared with later cases.
    const QString name = QCoreApplication::applicationName();
    configureApplication(*qApp);
    // Any display name would be appended by the window system to every title.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "查找范围：");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消");
    QTranslator* again = installQtChineseTranslation(*qApp);
    ASSERT_NE(again, nullptr);
    // Every installed translator is removed so later cases see untranslated Qt text.
    for (QTranslator* t : qApp->findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(t);
    QCoreApplication::setApplicationName(name);
}

TEST_F(ShellTest, AboutBoxOpensTheWebAddressOfTheIniFile) {
    TfrmWelcome with("www.example.cn");
    auto* link = with.findChild<QLabel*>("lblWww");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().contains("www.example.cn"));
    EXPECT_TRUE(link->textInteractionFlags() & Qt::LinksAccessibleByMouse);
    // Without an address the about box has no link label at all.
    TfrmWelcome without("");
    EXPECT_EQ(without.findChild<QLabel*>("lblWww"), nullptr);
}

TEST_F(ShellTest, PasswordPagePicksTheLoggedInOperatorByIdNotByName) {
    start();
    ASSERT_TRUE(dm->connect().ok);
    // The new operator has a display name, and the combo must show the logged-in operator's code,
    // which it finds by id.
    dm->db()->insert(
        "baseinfo",
        {{"id", 77}, {"flag", 9}, {"code", "li"}, {"name", "李会计"}, {"expand17", true}});
    login("li");
    dm->session().functionCode = functions::ChangePassword;
    TfrmSmallForm f(*dm, prompt);
    auto* box = f.findChild<QComboBox*>("cmbOperator");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "li");
}

TEST_F(ShellTest, AMissingDatabaseIsCreatedOnlyWhenTheUserSaysSo) {
    if (onPostgres())
        GTEST_SKIP() << "about the fw.db file; a server database is made by the data module";
    start();
    ASSERT_TRUE(dm->connect().ok);
    // After the disconnect and the removal of fw.db, login.ini is still there, so the next TDM
    // sees a used folder that has lost its database.
    dm->disconnect();
    QFile::remove(data.file("fw.db"));
    start(); // the next start finds login.ini but no fw.db
    TLoadForm f(*dm, prompt);
    f.show();
    // Answering no gives exactly two prompts: the question naming the folder, then the connect
    // failure. No file is made and the dialog stays open.
    prompt.queueAnswer(false);
    QTest::mouseClick(f.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    ASSERT_EQ(prompt.entries().size(), 2);
    EXPECT_EQ(prompt.entries()[0].kind, ScriptedPrompt::Kind::Question);
    EXPECT_TRUE(prompt.entries()[0].text.contains(QDir::toNativeSeparators(data.path())));
    EXPECT_TRUE(prompt.lastText().startsWith("连接不上数据库!\n"));
    EXPECT_FALSE(QFile::exists(data.file("fw.db")));
    EXPECT_EQ(f.result(), 0);

    // Answering yes creates fw.db and lets the login go through.
    prompt.queueAnswer(true);
    QTest::mouseClick(f.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_TRUE(QFile::exists(data.file("fw.db")));
}

TEST_F(ShellTest, AutomaticBackupAtTheDaysFirstStartAndAtClosing) {
    start();
    login();
    const QDir folder(data.file("backup"));
    {
        TfrmMain w(*dm, prompt);
        w.enterSession({});
        // The first start of the day makes one auto backup, and the status shows the fixed clock's
        // time. A second start that day adds none, while closing adds one more.
        w.backupAtStart();
        EXPECT_EQ(folder.entryList({"auto-*.jbk"}).size(), 1);
        EXPECT_EQ(w.backupStatus()->text(), "自动备份：2021-03-05 09:30 成功");
        EXPECT_TRUE(prompt.entries().isEmpty()) << prompt.lastText().toStdString();
        w.backupAtStart(); // a second start the same day
        EXPECT_EQ(folder.entryList({"auto-*.jbk"}).size(), 1);
        w.close();
        EXPECT_EQ(folder.entryList({"auto-*.jbk"}).size(), 2);
    }
    for (const QString& name : folder.entryList({"auto-*.jbk"}))
        EXPECT_TRUE(checkBackupFile(folder.filePath(name)).ok) << name.toStdString();
}

TEST_F(ShellTest, AStaleBackupIsWarnedAboutAtLogin) {
    // Today's backup failed (the USB disk is gone); the last good one is old.
    util::writeIni(data.file("login.ini"), "backup", "folder", data.file("gone/usb"));
    // A plain file named "gone" stops the folder gone/usb from being made, so today's backup
    // fails.
    QFile blocker(data.file("gone"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The last good backup is recorded as days old, which makes the warning due.
    util::writeIni(data.file("autobackup.ini"), "auto", "last_good", "2021-02-27T09:00:00");
    start();
    dm->allowNewDatabase();
    login();
    TfrmMain w(*dm, prompt);
    w.enterSession({});
    w.backupAtStart();
    EXPECT_TRUE(w.backupStatus()->text().contains("失败"))
        << w.backupStatus()->text().toStdString();
    // Exactly one prompt appears, and it gives the last good time without seconds and the
    // unreachable folder.
    ASSERT_EQ(prompt.entries().size(), 1);
    EXPECT_TRUE(prompt.lastText().contains("2021-02-27 09:00")) << prompt.lastText().toStdString();
    EXPECT_TRUE(prompt.lastText().contains(data.file("gone/usb")));
}

TEST_F(ShellTest, TenantPaysOpensTheCollectionWindow) {
    start();
    login();
    TfrmMain w(*dm, prompt);
    w.enterSession({});
    QString title;
    // The collection window is closed from a timer once it is visible, and no prompt may appear on
    // the way.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "TfrmSf" && top->isVisible()) {
                title = top->windowTitle();
                top->close();
            }
    });
    w.dispatcher().dispatch("act_sf");
    EXPECT_EQ(title, "租户交钱");
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.lastText().toStdString();
}
