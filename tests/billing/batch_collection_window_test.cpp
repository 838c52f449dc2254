/*
 * Drives the collection window TfrmSf, the batch window TfrmPl_sf that it opens, and the
 * bulk-audit dialog Tfrm_pljs through widget clicks. Each test checks both the screen and the
 * database. SetUp adds two buildings, two rooms and two unpaid bills to GuiTest's database. The
 * modal batch window is checked by a zero-delay single-shot timer queued before the click that
 * opens it, so its checks run inside the window's event loop and end by closing it.
 */
#include "batch_collection_window.h"
#include "bulk_audit_dialog.h"
#include "collection_window.h"
#include "date_edit.h"
#include "gui_test.h"
#include "scripted_file_dialogs.h"

#include <QComboBox>
#include <QTimer>

namespace {

// Unpaid bills of A栋#101 (张三) and B栋#201 (李四); A栋#101's is still
// ticked from an earlier use.
struct BatchWindows : GuiTest {
    ScriptedFileDialogs files;

    void SetUp() override {
        GuiTest::SetUp();
        db().exec("insert into baseinfo(id,flag,code,expand4) values(90,16,'A栋','A栋'),"
                  "(91,16,'B栋','B栋')");
        db().exec("insert into baseinfo(id,flag,code,expand7,zjyxq,yskye,expand10) values"
                  "(100,4,'A栋#101','A栋','2021-03-05',20,1),"
                  "(101,4,'B栋#201','B栋','2021-03-05',20,1)");
        // Bill 1 starts with isqdtf 1, a leftover tick that the batch window clears when it opens.
        db().exec("insert into cb(id,fw_id,fw_code,glc,bm_id,lxr,thismonth,zjyxq,zj,ysje,"
                  "isover,istrue,isqdtf) values"
                  "(1,100,'A栋#101','A栋',1,'张三','202103','2021-04-05',1000,1000,0,1,1),"
                  "(2,101,'B栋#201','B栋',2,'李四','202103','2021-04-05',2000,2000,0,1,0)");
    }

    // The tick of each row, top to bottom.
    static QList<int> ticks(QWidget& w) {
        QTableView* view = grid(w).view();
        // The tick column is found through its visual position 0 on the header, not a fixed
        // logical index.
        const int tick = view->horizontalHeader()->logicalIndex(0);
        QList<int> out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, tick).data(Qt::CheckStateRole).toInt();
        return out;
    }
    // The tick cell of the row showing the room.
    static void clickTick(QWidget& w, const QString& room) {
        QTableView* view = grid(w).view();
        // A room code that is not found fails the assert and returns before any click.
        const int row = static_cast<int>(column(w, 2).indexOf(room));
        ASSERT_GE(row, 0) << room.toStdString();
        const QModelIndex index =
            view->model()->index(row, view->horizontalHeader()->logicalIndex(0));
        // Clicks the centre of the tick cell on the viewport, and the next check expects isqdtf to
        // be written immediately.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
};

TEST_F(BatchWindows, TheCollectionOpensTheBatchWhichCollectsATickedBill) {
    TfrmSf collection(*dm, prompt, files);
    ASSERT_EQ(grid(collection).rowCount(), 2);
    bool shown = false;
    // The timer is queued before btnBatch is clicked and fires once the batch window's modal loop
    // is running.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TfrmPl_sf*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        shown = true;
        EXPECT_EQ(w->windowTitle(), "批量选择要收费的数据");
        EXPECT_EQ(find<QComboBox>(*w, "cmbBank")->currentText(), "");
        EXPECT_EQ(find<QComboBox>(*w, "cmbBank")->placeholderText(), "不处理");
        // Opening the window cleared bill 1's stale tick in the database as well as in the grid.
        EXPECT_EQ(count("select count(*) from cb where isqdtf=1"), 0);
        EXPECT_EQ(ticks(*w), (QList<int>{Qt::Unchecked, Qt::Unchecked}));

        clickTick(*w, "B栋#201");
        EXPECT_EQ(count("select count(*) from cb where id=2 and isqdtf=1"), 1);
        EXPECT_EQ(ticks(*w), (QList<int>{Qt::Unchecked, Qt::Checked}));

        // The queued answer accepts the confirmation, so the prompt shows the question and then
        // the completion message.
        prompt.queueAnswer(true);
        click(*w, "btnCollect");
        EXPECT_EQ(prompt.texts(),
                  (QStringList{"是否确定要批量收费处理所有打勾的房号?", "批量收费处理完毕！"}));
        // The collected bill leaves the batch grid, so one row remains.
        EXPECT_EQ(grid(*w).rowCount(), 1);
        w->close();
    });
    click(collection, "btnBatch");

    EXPECT_TRUE(shown);
    // After the window closes, bill 2 is paid in full at 2000 and room 101 has a balance of 0 and
    // is paid up to 2021-04-05. Only A栋#101 remains in the collection window.
    EXPECT_EQ(count("select count(*) from cb where id=2 and isover=1 and ssje=2000"), 1);
    EXPECT_EQ(count("select count(*) from baseinfo where id=101 and yskye=0 and "
                    "zjyxq='2021-04-05'"),
              1);
    EXPECT_EQ(count("select count(*) from cb where isover=1"), 1);
    EXPECT_EQ(column(collection, 1), QStringList{"A栋#101"});
}

TEST_F(BatchWindows, TheBulkAuditDialogAuditsItsRangeAndRefusesAReversedOne) {
    db().exec("update cb set isover=1,cldate='2021-03-04' where id=1");
    // The start date is later than the end date, so the first OK is refused and no js_man is
    // written. Moving the start back to 2021-03-04 makes the range cover bill 1's cldate.
    Tfrm_pljs dialog(*dm, prompt, QDate(2021, 3, 5), QDate(2021, 3, 4));
    EXPECT_EQ(dialog.windowTitle(), "批量审核处理");

    click(dialog, "btnOk");
    EXPECT_EQ(prompt.lastText(), "开始日期不能大于结束日期");
    EXPECT_EQ(count("select count(*) from cb where js_man<>''"), 0);

    find<DateEdit>(dialog, "dateFrom")->setValue(QDate(2021, 3, 4));
    click(dialog, "btnOk");
    EXPECT_EQ(prompt.lastText(), "批量审核成功！");
    EXPECT_EQ(count("select count(*) from cb where id=1 and js_man='system'"), 1);
}

} // namespace
