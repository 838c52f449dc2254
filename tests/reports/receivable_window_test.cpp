/*
 * Drives the receivable window through its buttons and pop-up actions against a small data set on
 * 2021-03-05, checking the counter captions, grid colours and the refusals shown through the
 * prompt, and that the main window's action opens it. The fixture's helpers find grid cells by
 * header caption and actions by object name.
 */
#include "gui_test.h"
#include "main_window.h"
#include "receivable_window.h"
#include "scripted_file_dialogs.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

// Today is 2021-03-05: A#101 let with January's bill collected and a
// ten-digit phone, A#102 vacant.
struct ReceivableWindowTest : GuiTest {
    // A#101 carries a ten-digit phone, so the SMS action later refuses it; A#102 has no tenancy
    // and is the only idle room.
    void SetUp() override {
        GuiTest::SetUp();
        db().exec("insert into baseinfo(id,flag,code,expand4) values(11,16,'江南路1号','A栋')");
        db().exec("insert into baseinfo(id,flag,code,expand30,bm_id,expand5,expand10,zjyxq,tq_ts) "
                  "values(101,4,'A#101','A栋',1,900,1,'2021-02-10',5),"
                  "(102,4,'A#102','A栋',2,800,0,null,0)");
        db().exec("insert into client_into(id,hth,fw_code,zkhname,lxdh,jfdate,startdate,enddate,"
                  "zjyxq_zx,istrue) values(3,'H1','A#101','张三','1380000000',10,'2020-12-10',"
                  "'2021-12-09','2021-01-10',1)");
        db().exec("insert into cb(id,fw_code,hth,isover,thismonth,cb_update,zjyxq,cldate,fwzj,"
                  "jfdate) values(4,'A#101','H1',1,'202101','2021-01-10','2021-02-10',"
                  "'2021-01-12',900,10)");
    }
    // Looks up the column by its header caption, so the check follows a renamed caption rather
    // than a column index; an unknown caption fails the test and returns an invalid index.
    static QModelIndex cell(DataGrid& g, int row, const QString& caption) {
        QAbstractItemModel* m = g.view()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption)
                return m->index(row, c);
        ADD_FAILURE() << caption.toStdString();
        return {};
    }
    // An invalid QColor stands for "no background set", which is how an uncoloured cell is told
    // apart from a coloured one.
    static QColor background(DataGrid& g, int row, const QString& caption) {
        const QVariant v = cell(g, row, caption).data(Qt::BackgroundRole);
        return v.isValid() ? v.value<QBrush>().color() : QColor();
    }
    // Actions are reached by object name, so a renamed action fails the test instead of being
    // skipped.
    static void trigger(QWidget& w, const char* action) {
        if (auto* a = w.findChild<QAction*>(QLatin1String(action)))
            a->trigger();
        else
            ADD_FAILURE() << action;
    }
};

TEST_F(ReceivableWindowTest, AnalysesShowsCountersColoursAndChecksItsMenu) {
    ScriptedFileDialogs files;
    TfrmStat_mx3_2 w(*dm, prompt, files);
    EXPECT_EQ(w.windowTitle(), "应收已收表");
    // Before any analysis the filter buttons only prompt; nothing has been counted yet.
    click(w, "btnIdle");
    EXPECT_EQ(prompt.lastText(), "请先点左边的[统计分析]按钮!");

    click(w, "btnAnalyse");
    EXPECT_EQ(find<QPushButton>(w, "btnIdle")->text(), "闲置(1)");
    EXPECT_EQ(find<QPushButton>(w, "btnArrears")->text(), "欠费(1)");
    EXPECT_EQ(find<QPushButton>(w, "btnReceivable")->text(), "应收(0)");
    EXPECT_TRUE(find<QLabel>(w, "yearBand")->text().contains("当前查询时间：2021年3月5日"));
    DataGrid& g = grid(w);
    ASSERT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.footerText("glc"), "房间数：2");
    // January by a bill, February the paid-until month falling due, March unpaid.
    EXPECT_EQ(background(g, 0, "一"), QColor(0, 0, 255));
    EXPECT_EQ(background(g, 0, "二"), QColor(255, 0, 0));
    EXPECT_EQ(background(g, 0, "三"), QColor(255, 0, 0));
    EXPECT_EQ(background(g, 0, "租金有效期"), QColor(255, 0, 0));
    // The vacant row takes no background at all, and month cells show no text, only colour.
    EXPECT_FALSE(background(g, 1, "一").isValid());
    EXPECT_EQ(cell(g, 0, "一").data().toString(), QString());

    // The pop-up actions work on the selected row, here A#101.
    g.selectSourceRow(0);
    trigger(w, "popSms");
    EXPECT_EQ(prompt.lastText(), "联系电话不正确，请确认！");
    // Taking away this one right is enough for the details action to refuse.
    dm->session().rights.remove("isby7");
    trigger(w, "popDetails");
    EXPECT_EQ(prompt.lastText(), "你没有对帐审核权力，不能进行操作！");

    // The idle filter leaves only the vacant A#102.
    click(w, "btnIdle");
    ASSERT_EQ(g.rowCount(), 1);
}

TEST_F(ReceivableWindowTest, TheMainWindowsButtonOpensIt) {
    TfrmMain main(*dm, prompt);
    QString title;
    // The lambda runs only once an event loop spins, so the check after trigger needs opening the
    // window to run one; closing the window is what lets trigger return.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TfrmStat_mx3_2*>(top); w && w->isVisible()) {
                title = w->windowTitle();
                w->close();
            }
    });
    main.findChild<QAction*>("receivable")->trigger();
    EXPECT_EQ(title, "应收已收表");
}

} // namespace
