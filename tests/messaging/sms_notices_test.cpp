/*
 * Tests charge and expiry notice runs against a temporary database, a fixed clock at 2026-03-10
 * 09:15 and a local FakeGateway. Bills go into cb and tenancies into client_into. The run() helper
 * starts a NoticeRun, turns each skipped or refused notice into its result line, records accepted
 * charge notices, and waits on an event loop for the run to finish. Other tests cover account
 * checks, notice texts, cancelling and the run log.
 */
#include "clock.h"
#include "database.h"
#include "fake_gateway.h"
#include "notice_run.h"
#include "session.h"
#include "sms_notices.h"
#include "temp_data.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct SmsNotices : ::testing::Test {
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 15, 0))};
    Session clerk;
    FakeGateway fake;
    // The spaces around the corp id are accepted, as the last check of the account test shows.
    const sms::Account account{QStringLiteral(" 1001 "), QStringLiteral("landlord"),
                               QStringLiteral("pw")};

    SmsNotices() { clerk.operatorName = QStringLiteral("张会计"); }

    void addBill(qint64 id, const QString& room, const QString& name, const QString& phone,
                 double due, bool paid = false) {
        // Every bill is for month 202603 with the period 2026-03-01 to 2026-03-31; paid goes into
        // isover.
        db->exec("insert into cb(id,thismonth,glc,fw_code,lxr,lxdh,ysje,cb_update,zjyxq,isover,"
                 "istrue) values(?,'202603','东区',?,?,?,?,'2026-03-01','2026-03-31',?,1)",
                 {id, room, name, phone, due, paid});
    }
    void addTenancy(qint64 id, const QString& name, const QString& phone, const QString& end,
                    bool current = true) {
        // Every tenancy is for room A101 and starts on 2025-04-01; current goes into istrue.
        db->exec("insert into client_into(id,zkhname,lxdh,fw_code,startdate,enddate,istrue) "
                 "values(?,?,?,'A101','2025-04-01',?,?)",
                 {id, name, phone, end, current});
    }

    // Runs the notices against the fake gateway, recording accepted charge
    // notices as the window does; returns the result lines.
    QStringList run(const std::vector<sms::Notice>& notices, bool recordCharges) {
        NoticeRun runner;
        sms::GatewaySettings g;
        g.base = fake.base();
        QStringList lines;
        QObject::connect(&runner, &NoticeRun::noticeDone,
                         [&](int i, bool skipped, bool accepted, const QString&) {
                             const sms::Notice& n = notices[size_t(i)];
                             if (skipped)
                                 lines << n.noPhoneLine();
                             else if (!accepted)
                                 lines << n.failedLine();
                             else if (recordCharges)
                                 sms::recordChargeSent(*db, clerk, clock, n.id);
                         });
        QEventLoop loop;
        QObject::connect(&runner, &NoticeRun::finished, &loop, &QEventLoop::quit);
        // A 10 s limit keeps a stuck run from hanging the test; the running() check below tells a
        // timeout from a finish.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        runner.start(g, account, notices);
        loop.exec();
        EXPECT_FALSE(runner.running());
        return lines;
    }
};

TEST_F(SmsNotices, TheAccountIsCheckedBoxByBox) {
    // Each case blanks the first field the check meets, in the order corp id, login, password.
    // Whitespace counts as blank, and when all three are blank the corp id is reported.
    const struct {
        sms::Account account;
        QString refusal;
    } cases[] = {
        {{" ", "u", "p"}, sms::kNoCorpId},
        {{"1", " ", "p"}, sms::kNoLogin},
        {{"1", "u", "  "}, sms::kNoPassword},
        {{"", "", ""}, sms::kNoCorpId},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sms::checkAccount(c.account).message, c.refusal);
    EXPECT_TRUE(sms::checkAccount(account));
}

TEST_F(SmsNotices, AChargeNoticeNamesRoomTenantPeriodAndAmount) {
    addBill(1, "A101", "张三", "13800000001", 1500);
    addBill(2, "A102", "李四", "13800000002", 1234.5);
    const auto bills = db->select("select * from cb order by id");
    // The parts come as room, tenant, the two period dates, the prefix, the amount and the suffix;
    // 1500 prints without decimals and 1234.5 as it is.
    EXPECT_EQ(sms::chargeText(bills[0], {}, {}), "A101张三你好,2026-03-01至2026-03-311500元,");
    EXPECT_EQ(sms::chargeText(bills[1], "，请交", "谢谢"),
              "A102李四你好,2026-03-01至2026-03-31，请交1234.5元,谢谢");
}

TEST_F(SmsNotices, ASendingRunRecordsAcceptedNoticesAndReportsTheRest) {
    addBill(1, "A101", "张三", "13800000001", 1500);
    addBill(2, "A102", "李四", " ", 900);
    addBill(3, "A103", "王五", "13800000003", 800);
    addBill(4, "A104", "赵六", "13800000004", 700, true);
    // Ticking all skips the paid bill 4, giving three ticks; unticking bill 3 leaves 2.
    sms::setChargeTicks(*db, true);
    sms::setChargeTick(*db, 3, false);
    EXPECT_EQ(db->scalar("select count(*) from cb where isqdtf=1").toInt(), 2);

    // The notices are the ticked bills 1 and 2.
    std::vector<sms::Notice> notices = sms::chargeNotices(*db, {}, {});
    ASSERT_EQ(notices.size(), 2u);
    // Bill 2's phone is only a space, so it is skipped, and bill 1 makes the single request.
    EXPECT_EQ(run(notices, true), QStringList{"房号：A102联系电话为空，不发送"});
    EXPECT_EQ(fake.requests(), 1);
    const Row sent = *db->selectOne("select * from dx");
    EXPECT_EQ(sent.text("fw_code"), "A101");
    EXPECT_EQ(sent.text("lxdh"), "13800000001");
    EXPECT_DOUBLE_EQ(sent.number("ysje"), 1500);
    EXPECT_EQ(sent.text("fbr"), QStringLiteral("张会计"));
    EXPECT_EQ(sent.text("fbrq"), "2026-03-10");

    // A second run counts twice; a refused one leaves no trace.
    run(sms::chargeNotices(*db, {}, {}), true);
    // otherfy_dq counts the accepted sends for each bill.
    EXPECT_EQ(db->scalar("select otherfy_dq from cb where id=1").toInt(), 2);
    fake.answer("-1");
    // With the refusal answer, bill 1 gets a failure line ahead of bill 2's skip line, in notice
    // order, and neither the count nor dx changes.
    EXPECT_EQ(run(sms::chargeNotices(*db, {}, {}), true),
              (QStringList{"房号：A101发送失败！", "房号：A102联系电话为空，不发送"}));
    EXPECT_EQ(db->scalar("select otherfy_dq from cb where id=1").toInt(), 2);
    EXPECT_EQ(db->scalar("select count(*) from dx").toInt(), 2);

    sms::setChargeTicks(*db, false);
    EXPECT_EQ(db->scalar("select count(*) from cb where isqdtf=1").toInt(), 0);
    sms::clearHistory(*db);
    EXPECT_EQ(db->scalar("select count(*) from dx").toInt(), 0);
}

TEST_F(SmsNotices, ExpiryRemindersGoToCurrentTenanciesEndingWithinTheWarningDays) {
    addTenancy(1, "张三", "13800000001", "2026-05-09"); // 60 days ahead
    addTenancy(2, "李四", "", "2026-03-20");
    addTenancy(3, "王五", "13800000003", "2026-05-10"); // 61 days ahead
    addTenancy(4, "赵六", "13800000004", "2026-02-01");
    addTenancy(5, "钱七", "13800000005", "2026-03-15", false);
    // Relative to 2026-03-10 with 60 warning days, tenancy 3 is one day too far out and tenancy 5
    // is not current. Tenancy 4 has already ended but is still listed.
    const sms::Query q = sms::expiryListQuery(db->dialect(), clock.today(), 60);
    const auto listed = db->select(q.sql, q.values);
    ASSERT_EQ(listed.size(), 3u);
    // Tenancies are listed by days left, so the ended one comes first: 2026-02-01 is 37 days
    // before the clock's date, giving cy -37.
    EXPECT_EQ(listed[0].integer("id"), 4);
    EXPECT_EQ(listed[0].integer("cy"), -37);
    EXPECT_EQ(listed[1].integer("id"), 2);
    EXPECT_EQ(listed[2].integer("id"), 1);

    sms::tickAllExpiring(*db, clock.today(), 60);
    sms::setExpiryTick(*db, 4, false);
    // Tenancies 2 and 1 stay ticked after tenancy 4 is unticked.
    const auto notices = sms::expiryNotices(*db, QStringLiteral("合同快到期了"));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(run(notices, false), QStringList{"客户：李四联系电话为空，不发送"});
    // The only request carries tenancy 1's phone, since tenancy 2 has none.
    EXPECT_TRUE(fake.lastBody().contains("&Mobs=13800000001&"));
    sms::clearExpiryTicks(*db);
    EXPECT_EQ(db->scalar("select count(*) from client_into where is_field1=1").toInt(), 0);
}

TEST_F(SmsNotices, ACancelledRunStopsBetweenMessages) {
    std::vector<sms::Notice> notices;
    for (int i = 0; i < 50; ++i)
        notices.push_back({i, QStringLiteral("房号：%1").arg(i), QStringLiteral("1380000%1").arg(i),
                           QStringLiteral("x")});
    NoticeRun runner;
    // Each send counts here and sleeps 20 ms, so the cancel issued on the third report lands while
    // messages are still left.
    std::atomic<int> sent{0};
    int done = 0;
    bool cancelled = false;
    QObject::connect(&runner, &NoticeRun::noticeDone, [&](int, bool, bool, const QString&) {
        if (++done == 3)
            runner.cancel();
    });
    QEventLoop loop;
    // finished passes true for a cancelled run.
    QObject::connect(&runner, &NoticeRun::finished, [&](bool c) {
        cancelled = c;
        loop.quit();
    });
    runner.start(
        [&](const sms::Account&, const sms::Message&) {
            ++sent;
            QThread::msleep(20);
            return QStringLiteral("100");
        },
        account, notices);
    loop.exec();
    EXPECT_TRUE(cancelled);
    EXPECT_LT(sent.load(), 50);
    // At least the three reported sends happened, and not all 50.
    EXPECT_GE(sent.load(), 3);
}

TEST_F(SmsNotices, TheRunIsLoggedOnce) {
    // logRun writes one log1 row holding the run kind, the fixed action text, the clerk and the
    // clock's time to the second.
    sms::logRun(*db, clerk, clock, sms::kChargeRun);
    const Row log = *db->selectOne("select gn,dz,czr,czdate from log1");
    EXPECT_EQ(log.text(0), sms::kChargeRun);
    EXPECT_EQ(log.text(1), QStringLiteral("短信"));
    EXPECT_EQ(log.text(2), QStringLiteral("张会计"));
    EXPECT_EQ(log.text(3), "2026-03-10 09:15:00");
    // singleText appends the signature; an empty one leaves the text as it is.
    EXPECT_EQ(sms::singleText(QStringLiteral("明天停水"), {}), QStringLiteral("明天停水"));
    EXPECT_EQ(sms::singleText(QStringLiteral("明天停水"), QStringLiteral("【物业】")),
              QStringLiteral("明天停水【物业】"));
}

} // namespace
