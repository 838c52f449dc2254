/*
 * Drives the browsing windows, the collections' reprints, the operation log and the overview
 * window through their widgets, on a small database set up for each test. Helpers such as grid,
 * column, find, click and type reach the widgets. select picks a grid row by room code, and
 * previewPages triggers an action and reads the preview it opens. Modal windows are inspected and
 * closed from a zero-delay timer that runs inside their own event loop, because showing them
 * blocks until they close.
 */
#include "browser_windows.h"
#include "dispatcher.h"
#include "gui_test.h"
#include "main_window.h"
#include "overview_window.h"
#include "preview_window.h"
#include "scripted_file_dialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>

namespace {

// Today is 2021-03-05. A#101 is let (checked in on the 2nd); B#201's tenancy
// ended. Both have a collected March bill, A#101 an unpaid February one.
struct BrowserWindows : GuiTest {
    ScriptedFileDialogs files;

    void SetUp() override {
        GuiTest::SetUp();
        // The sbsl1 values of 2 and 1 make the equipment view's sbsl1 footer sum to 3.
        db().exec("insert into baseinfo(id,flag,code,expand7,expand10,sbsl1) values"
                  "(100,4,'A#101','A栋',1,2),(101,4,'B#201','B栋',0,1)");
        // Only tenancy 1 is current. Tenancy 2's istrue of 0 is why B#201's bill cannot be
        // reprinted.
        db().exec("insert into client_into(id,fw_id,fw_code,fwcode,zkhname,kdrq,ysje,hj,istrue)"
                  " values(1,100,'A#101','N1','张三','2021-03-02',2000,2000,1),"
                  "(2,101,'B#201','N2','李四','2021-02-20',1500,1500,0)");
        // Bills 1 and 2 are this month's collected bills, which gives two rows in the collections
        // and readings lists. Bill 3 is last month's and unpaid, so it only appears once the range
        // reaches back to February.
        db().exec("insert into cb(id,fw_id,fw_code,glc,lxr,thismonth,cb_year,cb_month,isover,"
                  "ssje,ysje,fwzj,bszj,field6,iscb,istrue) values"
                  "(1,100,'A#101','A栋','张三','202103','2021','03',1,900,900,900,100,0,1,1),"
                  "(2,101,'B#201','B栋','李四','202103','2021','03',1,800,800,800,0,0,1,1),"
                  "(3,100,'A#101','A栋','张三','202102','2021','02',0,0,900,900,0,0,1,1)");
        db().exec("insert into tf(id,fw_code,lxr,tfdate,tfje) values(1,'B#201','李四',"
                  "'2021-03-05',300)");
        // Entry 2 is later in the day than entry 1, so newest first lists 2 before 1.
        db().exec("insert into log1(gn,dz,fw_code,zkhname,czr,czdate) values"
                  "('入住','新增','A#101','张三','system','2021-03-05 09:00:00'),"
                  "('退房','新增','B#201','李四','system','2021-03-05 10:00:00')");
    }
    // Finds the room in the given grid column and selects that source row. An ASSERT here returns
    // from this helper only.
    static void select(TfrmBase_Qry& w, const QString& room, int roomColumn) {
        const int row = static_cast<int>(column(w, roomColumn).indexOf(room));
        ASSERT_GE(row, 0) << room.toStdString();
        grid(w).selectSourceRow(row);
    }
    // Triggers the toolbar action and gives the pages of the preview it opened
    // (-1: none opened).
    static int previewPages(QWidget& w, const char* action) {
        int pages = -1;
        // The timer fires inside the modal loop of the preview that trigger opens, so the preview
        // is then the active modal widget. If no preview opens, -1 is returned.
        QTimer::singleShot(0, [&] {
            if (auto* p = qobject_cast<TFrmPreView*>(QApplication::activeModalWidget())) {
                pages = p->pageCount();
                p->close();
            }
        });
        w.findChild<QAction*>(QLatin1String(action))->trigger();
        return pages;
    }
};

TEST_F(BrowserWindows, EachBrowserOpensFromItsActionOnThisMonthOrToday) {
    TfrmMain main(*dm, prompt);
    const struct {
        const char* action;
        const char* window;
        const char* title;
        int rows;
        const char* countField;
        const char* footer;
    } cases[] = {
        {"act_qry_cb", "TfrmQry_cb", "抄表数据浏览", 2, "thismonth", "抄表数：2"},
        {"act_qry_money", "TfrmQry_money", "房屋收费浏览", 2, "", ""},
        {"act_qry_rz", "TfrmQry_rz", "客户入住浏览", 1, "glc", "入住数：1"},
        {"act_qry_tf", "TfrmQry_tf", "退房浏览", 1, "glc", "退房数：1"},
        {"act_fwsb", "TfrmQry_fwsb", "房屋设备查看", 2, "sbsl1", "3"},
    };
    // Dispatch shows the window modally and returns only after the timer closes it, so the timer
    // must be armed first. shown proves that it ran.
    for (const auto& c : cases) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<TfrmBase_Qry*>(QApplication::activeModalWidget());
            ASSERT_TRUE(w) << c.action;
            shown = true;
            EXPECT_EQ(w->objectName(), c.window);
            EXPECT_EQ(w->windowTitle(), c.title);
            EXPECT_EQ(grid(*w).rowCount(), c.rows) << c.action;
            // The collections case has no count field, so its footer is not checked.
            if (*c.countField) {
                EXPECT_EQ(grid(*w).footerText(c.countField), c.footer) << c.action;
            }
            w->close();
        });
        main.dispatcher().dispatch(c.action);
        EXPECT_TRUE(shown) << c.action;
    }
}

TEST_F(BrowserWindows, AReversedMonthRangeIsRefusedAndTheListStays) {
    TfrmQry_cb w(*dm, prompt);
    // The spin boxes start at the fixed today's year and month.
    EXPECT_EQ(find<QSpinBox>(w, "fromYear")->value(), 2021);
    EXPECT_EQ(find<QSpinBox>(w, "toMonth")->value(), 3);
    // From month 4 to month 3 is reversed, so the prompt refuses it and the grid keeps its two
    // rows.
    find<QSpinBox>(w, "fromMonth")->setValue(4);
    click(w, "btnSearch");
    EXPECT_EQ(prompt.lastText(), "开始月份不能大于结束月份!");
    EXPECT_EQ(grid(w).rowCount(), 2);

    // From month 2 takes in unpaid bill 3, so searching A# finds A#101 twice.
    find<QSpinBox>(w, "fromMonth")->setValue(2);
    type(w, "searchRoom", "A#");
    click(w, "btnSearch");
    EXPECT_EQ(column(w, 2), (QStringList{"A#101", "A#101"}));
}

TEST_F(BrowserWindows, TheCollectionsReprintTheCurrentBillWhileItsTenancyLasts) {
    TfrmQry_money w(*dm, prompt, files);
    // actReprintSheet2 shows only when login.tsDy1 is set as the window is built, which is why a
    // second window is made below.
    EXPECT_FALSE(w.findChild<QAction*>("actReprintSheet2")->isVisible());
    select(w, "A#101", 1);
    EXPECT_EQ(previewPages(w, "actReprintNotice"), 1);
    EXPECT_EQ(previewPages(w, "actReprintReceipt"), 1);
    select(w, "B#201", 1);
    // B#201's tenancy is no longer current, so the notice opens no preview and the prompt reports
    // nothing to print.
    EXPECT_EQ(previewPages(w, "actReprintNotice"), -1);
    EXPECT_EQ(prompt.lastText(), "没有数据打印");

    dm->settings().login.tsDy1 = true;
    TfrmQry_money preprinted(*dm, prompt, files);
    EXPECT_TRUE(preprinted.findChild<QAction*>("actReprintSheet2")->isVisible());
    select(preprinted, "A#101", 1);
    EXPECT_EQ(previewPages(preprinted, "actReprintSheet2"), 1);
}

TEST_F(BrowserWindows, TheOperationLogSearchesRoomAndTenant) {
    TfrmQry_czrz w(*dm, prompt);
    EXPECT_EQ(column(w, 0), (QStringList{"2", "1"}));
    type(w, "searchClient", "张");
    // The refresh action reruns the query with the typed tenant text, leaving entry 1.
    w.findChild<QAction*>("actRefresh")->trigger();
    EXPECT_EQ(column(w, 0), QStringList{"1"});
    EXPECT_EQ(grid(w).footerText("id"), "记录数：1");
}

TEST_F(BrowserWindows, TheOverviewShowsThePickedTenancysRoomClientBillsAndDeposits) {
    // These columns are what the show_ fields display once A#101 is picked.
    db().exec("update baseinfo set expand1='35',expand5=900 where id=100");
    db().exec("insert into baseinfo(id,flag,name,expand4) values(70,2,'张三','13800000000')");
    db().exec("update client_into set kh_id=70 where id=1");
    // A second current tenancy on B#201 with no kh_id, so its client fields come out empty.
    db().exec("insert into client_into(id,fw_id,fw_code,zkhname,istrue,glc) values"
              "(3,101,'B#201','王五',1,'B栋')");
    // Of these rows the grid shows only the first, with 200. The third belongs to another tenant,
    // and the second has every amount at zero.
    db().exec("insert into bfy(id,code,khname,expand9,yj,yj1,yj2,yj3) values"
              "(1,'A#101','张三','2021-03-03',200,0,0,0),(2,'A#101','张三','2021-03-04',0,0,0,0),"
              "(3,'A#101','李四','2021-03-04',300,0,0,0)");
    TfrmClient1 w(*dm, prompt);
    EXPECT_EQ(w.windowTitle(), "综合信息");
    EXPECT_FALSE(find<QGroupBox>(w, "stepBox")->isVisibleTo(&w)); // is_dz is off
    EXPECT_EQ(column(w, 0), (QStringList{"A#101", "B#201"}));     // current tenancies only
    grid(w).selectSourceRow(0);
    EXPECT_EQ(find<QLineEdit>(w, "show_expand1")->text(), "35");
    EXPECT_EQ(find<QLineEdit>(w, "show_expand4")->text(), "13800000000");
    // The hj of 2000 is shown with two decimals.
    EXPECT_EQ(find<QLineEdit>(w, "show_hj")->text(), "2000.00");
    DataGrid& bills = *find<DataGrid>(w, "billGrid");
    EXPECT_EQ(bills.rowCount(), 2); // both of 张三's bills of A#101
    DataGrid& deposits = *find<DataGrid>(w, "depositGrid");
    EXPECT_EQ(deposits.rowCount(), 1);
    EXPECT_EQ(deposits.footerText("yj"), "200.00");

    grid(w).selectSourceRow(1); // a tenant without a client record or bills
    EXPECT_EQ(find<QLineEdit>(w, "show_expand4")->text(), "");
    // B#201's only bill belongs to its earlier tenant, so the new tenancy shows none.
    EXPECT_EQ(bills.rowCount(), 0);

    type(w, "searchClient", "王");
    click(w, "btnSearch");
    // The client search keeps only the tenancy whose tenant name contains the typed text.
    EXPECT_EQ(column(w, 0), QStringList{"B#201"});
}

} // namespace
