/*
 * Exercises the basic-settings dialog TfrmSystem2 as a user would: its four pages filled from the
 * ini files and cs, name boxes that stop at their byte limits, OK with validation and a quit
 * request, and the two mass-change buttons with their confirmation and progress bar. One case goes
 * through the main window's first-login path, where a save leads to a new login instead of a quit.
 * The fixture writes both ini files before the database exists, so it must call allowNewDatabase
 * before connect.
 */
#include "clock.h"
#include "housekeeping.h"
#include "main_window.h"
#include "number_edit.h"
#include "scripted_prompt.h"
#include "server_template.h"
#include "system_settings_window.h"
#include "tdm.h"
#include "temp_data.h"
#include "util/ini_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct SettingsWindowTest : ::testing::Test {
    TempData data;
    FixedClock clock{QDate(2024, 3, 20)};
    ScriptedPrompt prompt;
    std::unique_ptr<TDM> dm;

    void SetUp() override {
        // These values are seeded so the first case can find them in the widgets.
        util::writeIni(data.file("fields.ini"), "Ffield", "field01", "管理费");
        util::writeIni(data.file("login.ini"), "login1", "is_dz", "1");
        data.pointAtServer(connectedTemplate());
        dm = std::make_unique<TDM>(data.path(), clock);
        dm->allowNewDatabase(); // login.ini came first: the user is asked in real life
        ASSERT_TRUE(dm->connect().ok);
        dm->session().rights.insert("expand17");
        prompt.setFailureHandler([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    }
    // Typed one character at a time, the way an input method hands them over.
    static void type(QWidget* w, const QString& text) {
        for (QChar c : text) {
            // The key code is 0 and only the text is sent, so the line edit's own input handling,
            // unlike setText, has to apply the byte limit.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }
    // find still returns null after recording the failure, so callers dereference only when the
    // child exists.
    template <typename T> T* find(QWidget& w, const char* name) {
        T* child = w.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
};

} // namespace

TEST_F(SettingsWindowTest, ShowsTheFourPagesFilledFromTheSettings) {
    TfrmSystem2 w(*dm, prompt);
    EXPECT_EQ(w.windowTitle(), "基本设置(这里的设置很重要)");
    QStringList titles;
    for (int i = 0; i < w.pages()->count(); ++i)
        titles << w.pages()->tabText(i);
    EXPECT_EQ(titles, (QStringList{"基础信息", "费用参数", "其他参数", "报警参数设置"}));
    EXPECT_EQ(w.pages()->currentIndex(), 0);
    EXPECT_EQ(find<QLineEdit>(w, "edtFee2")->text(), "管理费");
    EXPECT_TRUE(find<QCheckBox>(w, "chkIsDz")->isChecked());
    EXPECT_FALSE(find<QCheckBox>(w, "chkQxcb")->isChecked());
    EXPECT_EQ(find<QLineEdit>(w, "edtRs")->text(), "5");
    EXPECT_EQ(find<QLineEdit>(w, "edtMq")->text(), "60");
    EXPECT_EQ(find<QCheckBox>(w, "chkIszc")->text(), "登录时不再显示此窗体");
}

TEST_F(SettingsWindowTest, NameBoxesTakeNoMoreBytesThanAllowed) {
    TfrmSystem2 w(*dm, prompt);
    QLineEdit* meter = find<QLineEdit>(w, "edtMeter1");
    meter->clear();
    type(meter, "热水水表");
    // "热水水" is already 6 bytes, so the fourth character is not taken.
    EXPECT_EQ(meter->text(), "热水水");
    QLineEdit* deposit = find<QLineEdit>(w, "edtDeposit1");
    type(deposit, "ABCDEFGHIJ");
    // Letters are 1 byte each, so 10 are cut to the 8-byte deposit limit.
    EXPECT_EQ(deposit->text(), "ABCDEFGH");
}

TEST_F(SettingsWindowTest, AfterTheFirstLoginASaveGoesOnToTheLoginAgain) {
    dm->db()->exec(
        "insert into baseinfo(id,flag,code,expand5,expand10) values(500,4,'A#1',1000,1)");
    TfrmMain main(*dm, prompt);
    main.enterSession({});
    QSignalSpy loginAgain(&main, &TfrmMain::loginAgainRequested);
    // The dialog is modal, so its checks run from a zero timer inside the event loop that
    // openFirstStartSettings starts.
    QTimer::singleShot(0, [this] {
        auto* w = qobject_cast<TfrmSystem2*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        QSignalSpy quit(w, &TfrmSystem2::quitRequested);
        find<QLineEdit>(*w, "edtComp")->setText("阳光公寓");
        find<QLineEdit>(*w, "edtLxdh")->setText("123");
        QTest::mouseClick(find<QPushButton>(*w, "btnOk"), Qt::LeftButton);
        // On this path the dialog does not ask the program to end; the main window asks for a new
        // login instead.
        EXPECT_EQ(quit.count(), 0);
    });
    main.openFirstStartSettings();
    EXPECT_EQ(prompt.lastText(), "设置成功,请重新登录本系统!");
    EXPECT_TRUE(loginAgain.wait(1000));
    EXPECT_EQ(dm->db()->scalar("select comp from cs").toString(), "阳光公寓");
    // The session the new login replaces still ends as a close would end it.
    EXPECT_EQ(dm->db()->scalar("select count(*) from ws_zs").toInt(), 1);
    main.close();
    EXPECT_EQ(dm->db()->scalar("select count(*) from ws_zs").toInt(), 1);
}

TEST_F(SettingsWindowTest, SaveAsksTheProgramToEnd) {
    TfrmSystem2 w(*dm, prompt);
    QSignalSpy quit(&w, &TfrmSystem2::quitRequested);
    auto* ok = find<QPushButton>(w, "btnOk");

    // The company name is empty here, so the save is refused and no quit is asked for.
    QTest::mouseClick(ok, Qt::LeftButton); // company name missing
    EXPECT_EQ(prompt.lastText(), "公司名称不能为空!");
    EXPECT_EQ(quit.count(), 0);

    find<QLineEdit>(w, "edtComp")->setText("阳光公寓");
    find<QLineEdit>(w, "edtLxdh")->setText("123");
    find<QCheckBox>(w, "chkIsDz")->setChecked(false);
    find<QCheckBox>(w, "chkIszc")->setChecked(true);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(prompt.lastText(), "启动系统成功,请重新启动本系统!");
    EXPECT_EQ(quit.count(), 1);
    // A successful save accepts the dialog as well as asking to quit.
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(util::readIni(dm->loginIni(), "login1", "is_dz"), "0");
    EXPECT_TRUE(dm->db()->scalar("select iszc from cs").toBool());
}

TEST_F(SettingsWindowTest, MassChangesAskFirstAndShowProgress) {
    dm->db()->exec("insert into baseinfo(id,flag,code,expand10,tq_ts) values(60,4,'A101',1,3)");
    dm->db()->exec("insert into cb(id,fw_code,lxr,cb_update,cldate,isover) values"
                   "(1,'A101','张三','2024-03-01','2024-03-03',1),"
                   "(2,'A101','张三','2024-02-01','2024-02-03',1)");
    TfrmSystem2 w(*dm, prompt);
    find<QLineEdit>(w, "edtRs")->setText("8");

    // The "no" answer leaves the room's lead at 3.
    prompt.queueAnswer(false);
    QTest::mouseClick(find<QPushButton>(w, "btnApplyLead"), Qt::LeftButton);
    EXPECT_EQ(prompt.lastText(), "是否确定要把抄表提前天数统一为：8(天)");
    EXPECT_EQ(dm->db()->scalar("select tq_ts from baseinfo where id=60").toInt(), 3);
    prompt.queueAnswer(true);
    QTest::mouseClick(find<QPushButton>(w, "btnApplyLead"), Qt::LeftButton);
    EXPECT_EQ(prompt.lastText(), "处理完毕,请重新启动软件！");
    EXPECT_EQ(dm->db()->scalar("select tq_ts from baseinfo where id=60").toInt(), 8);

    QTest::mouseClick(find<QPushButton>(w, "btnRecompute"), Qt::LeftButton);
    EXPECT_EQ(prompt.lastText(), "处理完毕！");
    auto* bar = find<QProgressBar>(w, "progress");
    // The maximum of 2 is the two closed bills. Bill 1's qfday of 2 is 03-03 minus 03-01.
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(dm->db()->scalar("select qfday from cb where id=1").toInt(), 2);
}
