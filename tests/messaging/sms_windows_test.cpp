/*
 * Drives the three SMS windows end to end against a fake gateway: the charge notice window sends
 * to ticked bills, the expiry reminder window to ticked tenants, and the single message window to
 * one number. SetUp points the login settings' sms_url at the fake, so every send in a test lands
 * there, and the fixture's helpers seed bills, fill the account fields and click grid ticks.
 * Sending runs in the background, so tests wait on the run panel's runningChanged signal, or poll
 * the prompt, before checking the requests, the dx and log1 rows and the saved settings.
 */
#include "charge_notice_window.h"
#include "expiry_notice_window.h"
#include "fake_gateway.h"
#include "gui_test.h"
#include "single_sms_window.h"
#include "sms_notices.h"
#include "sms_run_panel.h"
#include "util/ini_file.h"

#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

struct SmsWindows : GuiTest {
    FakeGateway fake;

    void SetUp() override {
        GuiTest::SetUp();
        // Written before any window is built, so every window in the test reads the fake gateway's
        // address.
        util::writeIni(dm->loginIni(), QStringLiteral("login1"), QStringLiteral("sms_url"),
                       fake.base().toString());
    }
    void addBill(qint64 id, const QString& room, const QString& phone) {
        // Each bill goes in already ticked (isqdtf=1), so the charge window test can show that
        // opening the window clears earlier ticks.
        db().exec("insert into cb(id,thismonth,glc,fw_code,lxr,lxdh,ysje,cb_update,zjyxq,isover,"
                  "istrue,isqdtf) values(?,'202103','东区',?,'张三',?,1500,'2021-03-01',"
                  "'2021-03-31',0,1,1)",
                  {id, room, phone});
    }
    void fillAccount(QWidget& w) {
        type(w, "edtCorpId", QStringLiteral("1001"));
        type(w, "edtLoginName", QStringLiteral("landlord"));
        type(w, "edtPassword", QStringLiteral("secret"));
    }
    // Waits for the window's sending run to end.
    static void waitFor(SmsRunPanel& panel) {
        QEventLoop loop;
        // Connected before running() is checked, so a run that has already ended skips the loop
        // while one still going quits it when it ends; the 10 second single shot bounds the wait
        // if the signal never comes.
        QObject::connect(&panel, &SmsRunPanel::runningChanged, &loop, [&](bool running) {
            if (!running)
                loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        if (panel.running())
            loop.exec();
    }
    // Clicks the tick box of the grid's row in the column with that caption.
    static void clickTick(QWidget& w, int row, const QString& caption) {
        QTableView* view = grid(w).view();
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == caption) {
                const QModelIndex index = view->model()->index(row, c);
                // The current index is set first and the click aimed at the centre of the cell's
                // visual rectangle, so the tick toggles on that exact row and column.
                view->setCurrentIndex(index);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(index).center());
                return;
            }
        // ADD_FAILURE records the missing column but lets the test go on.
        ADD_FAILURE() << "no column " << caption.toStdString();
    }
};

TEST_F(SmsWindows, ChargeNoticesGoToTheTickedBillsAndAreRecorded) {
    addBill(1, "A101", "13800000001");
    addBill(2, "A102", "");
    addBill(3, "A103", "13800000003");
    TfrmDx w(*dm, prompt);
    // Opening clears the ticks of an earlier visit.
    EXPECT_EQ(count("select count(*) from cb where isqdtf=1"), 0);
    click(w, "btnTickAll");
    // Ticking all selects rows 0 to 2; clicking row 2's tick clears A103, leaving A101 and A102,
    // hence a count of 2.
    clickTick(w, 2, QStringLiteral("选择群发"));
    EXPECT_EQ(count("select count(*) from cb where isqdtf=1"), 2);

    click(w, "btnSend");
    // The first send, with no account typed, stops at the missing corp id prompt before any
    // request is made.
    EXPECT_EQ(prompt.lastText(), sms::kNoCorpId);
    fillAccount(w);
    click(w, "btnSend");
    waitFor(w.runPanel());
    EXPECT_EQ(prompt.lastText(), sms::kFinished);
    // A102 has an empty phone, so it is skipped with this line and only A101 reaches the gateway:
    // one request, one dx row and otherfy_dq set to 1 on bill 1.
    EXPECT_EQ(w.runPanel().results(), QStringLiteral("房号：A102联系电话为空，不发送"));
    EXPECT_EQ(fake.requests(), 1);
    EXPECT_TRUE(fake.lastBody().contains("&Mobs=13800000001&"));
    EXPECT_EQ(count("select count(*) from dx where fw_code='A101' and fbr='system'"), 1);
    EXPECT_EQ(count("select otherfy_dq from cb where id=1"), 1);
    EXPECT_EQ(count("select count(*) from log1 where gn=?", {sms::kChargeRun}), 1);
    // The account is remembered, the password is not.
    const QString ini = data.file(QStringLiteral("hqmrb_mf_dx.ini"));
    EXPECT_EQ(util::readIni(ini, QStringLiteral("TfrmDx"), QStringLiteral("corp_id")), "1001");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("secret"));

    // The queued yes answers the clear-history confirmation, after which the dx table is empty.
    prompt.queueAnswer(true);
    click(w, "btnClearHistory");
    EXPECT_EQ(count("select count(*) from dx"), 0);
}

TEST_F(SmsWindows, ExpiryRemindersSendTheTypedTextToEachTickedTenant) {
    db().exec("insert into client_into(id,zkhname,lxdh,fw_code,startdate,enddate,istrue) values"
              "(1,'张三','13800000001','A101','2020-04-01','2021-04-10',1),"
              "(2,'李四','13800000002','A102','2020-04-01','2022-04-10',1)");
    TfrmDx3 w(*dm, prompt);
    // Supplies the message text in place of asking the user for it.
    w.setTextSource([](QWidget*) { return QStringLiteral("您的合同快到期了"); });
    // Only one of the two tenants is listed, the one whose contract ends 2021-04-10, so ticking
    // all sends a single request to that phone.
    EXPECT_EQ(grid(w).rowCount(), 1);
    click(w, "btnTickAll");
    fillAccount(w);
    click(w, "btnSend");
    waitFor(w.runPanel());
    EXPECT_EQ(prompt.lastText(), sms::kFinished);
    EXPECT_EQ(fake.requests(), 1);
    EXPECT_TRUE(fake.lastBody().contains("&Mobs=13800000001&"));
    EXPECT_EQ(count("select count(*) from log1 where gn=?", {sms::kExpiryRun}), 1);
}

TEST_F(SmsWindows, TheSingleMessageSaysWhenTheGatewayRefuses) {
    TfrmDx_one w(*dm, prompt, QStringLiteral("13800000001"));
    fillAccount(w);
    click(w, "btnSend");
    // Without typed text the send is refused before reaching the gateway.
    EXPECT_EQ(prompt.lastText(), sms::kNoSingleText);
    find<QPlainTextEdit>(w, "memText")->setPlainText(QStringLiteral("明天停水"));
    fake.answer("-3");
    click(w, "btnSend");
    // The send answers asynchronously, so this polls every 10 ms for up to 500 rounds (5 seconds)
    // until the prompt text changes.
    for (int i = 0; i < 500 && prompt.lastText() == sms::kNoSingleText; ++i)
        QTest::qWait(10);
    // The refusal shows the gateway's reply after the failure text, and a failed send writes no
    // log1 row.
    EXPECT_EQ(prompt.lastText(), QStringLiteral("发送失败！-3"));
    EXPECT_EQ(count("select count(*) from log1"), 0);
}

} // namespace
