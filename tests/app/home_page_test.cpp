/*
 * Exercises the home page over three rooms and two tenants added to the GuiTest database before
 * each case, with the clock on 2021-03-05. It covers the four counters and the lists they open,
 * the lunar date and clock, the move-in list and the charts. It also checks that buttons follow
 * the session's rights and that closing the main window writes the day's statistics row.
 */
#include "bar_chart.h"
#include "date_edit.h"
#include "dispatcher.h"
#include "gui_test.h"
#include "home_page.h"
#include "main_window.h"
#include "table_export.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// 2021-03-05: A101 paid up to yesterday, A102 due (receivable passed, paid up
// to next week), A103 vacant.
struct HomePageTest : GuiTest {
    void SetUp() override {
        GuiTest::SetUp();
        // Of the three flag-4 rows, A101 and A102 have expand10 set to 1 and a tenant below, while
        // A103 has 0 and no tenant. The vacancy count and the occupancy chart depend on this.
        db().exec("insert into baseinfo(id,flag,code,expand30,expand7,bm_id,expand10,zjyxq,"
                  "zjyxq_sd,zjyxq_ys,tq_ts,expand5) values"
                  "(101,4,'A101','东区','A栋',1,1,'2021-03-04','2021-03-04','2021-02-27',5,1000),"
                  "(102,4,'A102','东区','A栋',2,1,'2021-03-10','2021-03-10','2021-03-05',5,1200),"
                  "(103,4,'A103','东区','A栋',3,0,null,null,null,null,900)");
        db().exec("insert into client_into(id,fw_id,fw_code,zkhname,lxdh,jfdate,startdate,"
                  "enddate,istrue) values"
                  "(11,101,'A101','王五','137',4,'2020-03-04','2022-03-03',1),"
                  "(12,102,'A102','张三','138',10,'2021-03-01','2021-04-30',1)");
    }
    static QString counterText(TfrmMain_tp& w, TfrmMain_tp::Page p) { return w.counter(p)->text(); }
};

TEST_F(HomePageTest, CountersListsLunarDateAndCharts) {
    Dispatcher dispatcher(*dm, prompt);
    TfrmMain_tp w(*dm, dispatcher, prompt);
    w.resize(1200, 700);
    w.show();
    w.showPage(TfrmMain_tp::Workflow);
    EXPECT_EQ(counterText(w, TfrmMain_tp::Arrears), "欠费报警：1");
    EXPECT_EQ(counterText(w, TfrmMain_tp::Contracts), "合同到期：1");
    EXPECT_EQ(counterText(w, TfrmMain_tp::RentDue), "收租提醒：1");
    EXPECT_EQ(counterText(w, TfrmMain_tp::Vacant), "空房数：1");
    EXPECT_EQ(w.lunarLabel()->text(), "农历正月廿二");
    EXPECT_TRUE(find<QLabel>(w, "lblClock")->text().startsWith("2021-03-05"));

    // A counter opens the list it counts.
    auto* pages = find<QTabWidget>(w, "pages");
    QTest::mouseClick(w.counter(TfrmMain_tp::Arrears), Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), TfrmMain_tp::Arrears);
    EXPECT_EQ(w.grid("gridArrears")->rowCount(), 1);
    EXPECT_EQ(w.grid("gridArrears")->footerText("fw_code"), "欠费数：1");

    QTest::mouseClick(w.counter(TfrmMain_tp::Vacant), Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), TfrmMain_tp::Vacant);
    EXPECT_EQ(w.grid("gridVacant")->rowCount(), 1);

    QTest::mouseClick(w.counter(TfrmMain_tp::RentDue), Qt::LeftButton);
    EXPECT_EQ(w.grid("gridUnread")->rowCount(), 1);
    EXPECT_EQ(w.grid("gridRead")->rowCount(), 0);

    QTest::mouseClick(w.counter(TfrmMain_tp::Contracts), Qt::LeftButton);
    EXPECT_EQ(w.grid("gridContracts")->rowCount(), 1);

    w.showPage(TfrmMain_tp::CheckinsOuts);
    EXPECT_EQ(w.grid("gridCheckins")->rowCount(), 1); // A102 from 03-01
    // The from date is 2021-03-01, so only A102, which starts that day, falls in the list; A101's
    // tenancy began in 2020.
    EXPECT_EQ(find<DateEdit>(w, "gridCheckinsFrom")->value(), QDate(2021, 3, 1));

    w.showPage(TfrmMain_tp::Charts);
    BarChart* occupancy = w.chart("chartOccupancy");
    ASSERT_TRUE(occupancy);
    // The chart has twelve monthly categories, ending with the clock's month, 21/03.
    ASSERT_EQ(occupancy->categories().size(), 12);
    EXPECT_EQ(occupancy->categories().back(), "21/03");
    // Occupancy for March is two let rooms out of three as a percentage: 2 / 3 × 100 ≈ 66.67.
    EXPECT_NEAR(occupancy->series().front().values.back(), 200.0 / 3, 0.01);
    EXPECT_EQ(w.chart("chartArrears")->series().front().values.front(), 1);
}

TEST_F(HomePageTest, ButtonsFollowRightsAndExportNeedsItsRight) {
    Dispatcher dispatcher(*dm, prompt);
    TfrmMain_tp w(*dm, dispatcher, prompt);
    // Removing two rights and calling applyRights must disable the buttons that need them, while a
    // button needing no right stays enabled.
    dm->session().rights.remove("isby29");
    dm->session().rights.remove("isby33");
    w.applyRights();
    EXPECT_FALSE(w.button("租户交钱")->isEnabled());
    EXPECT_FALSE(w.button("房屋信息强行变更")->isEnabled());
    EXPECT_TRUE(w.button("每月抄表")->isEnabled()); // needs no right

    // With every right gone, exporting the arrears grid is refused through the prompt with
    // kNoExportRight.
    dm->session().rights.clear();
    w.show();
    w.showPage(TfrmMain_tp::Arrears);
    click(w, "gridArrearsExport");
    EXPECT_EQ(prompt.lastText(), kNoExportRight);
}

TEST_F(HomePageTest, ClosingTheMainWindowRecordsTheDaysStatistics) {
    TfrmMain w(*dm, prompt);
    w.enterSession({});
    ASSERT_TRUE(w.homePage());
    w.close();
    // Closing after enterSession with empty counters stores a ws_zs row dated with the clock's
    // day. Its hj_zj of 2200 equals the expand5 of the two let rooms, 1000 + 1200, leaving out
    // vacant A103's 900.
    const auto row = db().selectOne("select * from ws_zs");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("tjrq"), "2021-03-05");
    EXPECT_DOUBLE_EQ(row->value("hj_zj").toDouble(), 2200);
}

} // namespace
