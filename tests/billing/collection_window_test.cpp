/*
 * Drives the collection window TfrmSf through its buttons and fields by object name, on a database
 * seeded in SetUp with two rooms, their clients and tenancies, and one unpaid bill each. prompt
 * records every message the window shows and supplies queued answers. Modal dialogs are handled by
 * queueing a QTimer::singleShot callback before the click that opens them, so the callback runs
 * inside the dialog's own event loop. Each test then checks the database with count and the grid
 * with column and rowCount.
 */
#include "collection_window.h"
#include "finance_dialog.h"
#include "gui_test.h"
#include "preview_window.h"
#include "scripted_file_dialogs.h"

#include <QTimer>

namespace {

// Two unpaid bills: A栋#101 of 张三 (1000, paid up to 2021-04-05 once
// collected) and B栋#201 of 李四, locked by another operator.
struct CollectionWindow : GuiTest {
    ScriptedFileDialogs files;

    // Room 100's bill is 1000 with an empty cb_jsr. Room 101's bill is 2000 and names another
    // operator in cb_jsr, so it is locked. Client 111 has no bank account until a test sets
    // expand19.
    void SetUp() override {
        GuiTest::SetUp();
        db().exec("insert into baseinfo(id,flag,code,expand4) values(90,16,'A栋','A栋'),"
                  "(91,16,'B栋','B栋')");
        db().exec("insert into baseinfo(id,flag,code,expand7,expand5,zjyxq,yskye,expand10) values"
                  "(100,4,'A栋#101','A栋',1000,'2021-03-05',0,1),"
                  "(101,4,'B栋#201','B栋',2000,'2021-03-05',0,1)");
        db().exec("insert into baseinfo(id,flag,code,name) values(110,2,'110','张三'),"
                  "(111,2,'111','李四'),(120,305,'现金','')");
        db().exec("insert into client_into(id,fw_id,kh_id,zkhname,jzlx,jfdate,istrue) values"
                  "(1,100,110,'张三','月交租',5,1),(2,101,111,'李四','月交租',5,1)");
        db().exec("insert into cb(id,dj_h,fw_id,fw_code,glc,lxr,thismonth,cb_update,zjyxq,"
                  "zjyxq_ys,fwzj,zj,ysje,ssje,isover,istrue,cb_jsr) values"
                  "(1,'Sfd0000001',100,'A栋#101','A栋','张三','202103','2021-03-06',"
                  "'2021-04-05','2021-03-01',1000,1000,1000,1000,0,1,''),"
                  "(2,'Sfd0000002',101,'B栋#201','B栋','李四','202103','2021-03-06',"
                  "'2021-04-05','2021-04-01',2000,2000,2000,2000,0,1,'李主管')");
    }

    // Finds a visible top-level widget by object name; this is how the callbacks reach a modal
    // dialog that has no handle in the test.
    static QWidget* shown(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                return w;
        return nullptr;
    }
    // The grid is unsorted: the shown row is the model's.
    static void selectRoom(TfrmSf& w, const QString& room) {
        // Column 1 holds the room code. An absent room gives −1, and the ASSERT then ends only
        // this helper, not the test.
        const int row = static_cast<int>(column(w, 1).indexOf(room));
        ASSERT_GE(row, 0) << room.toStdString();
        grid(w).selectSourceRow(row);
    }
};

TEST_F(CollectionWindow, CollectingTakesThePaymentAndShowsTheReceipt) {
    TfrmSf w(*dm, prompt, files);
    EXPECT_EQ(w.windowTitle(), "租户交钱");
    EXPECT_EQ(grid(w).rowCount(), 2);
    selectRoom(w, "A栋#101");

    int receiptPages = 0;
    QString balance;
    // The click on btnCollect blocks in the modal dialog, so this callback is queued first. Typing
    // 900 and finishing the edit updates the balance box to 100.00. The inner callback is queued
    // before OK, so it catches the receipt preview that OK opens, counts its pages and closes it.
    QTimer::singleShot(0, [&] {
        auto* dialog = shown("TfrmSf_sub");
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "财务收费");
        type(*dialog, "ssje", "900");
        find<QLineEdit>(*dialog, "ssje")->editingFinished();
        balance = find<QLineEdit>(*dialog, "yskye")->text();
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TFrmPreView*>(top); p && p->isVisible()) {
                    receiptPages = p->pageCount();
                    p->close();
                }
        });
        click(*dialog, "btnOk");
    });
    click(w, "btnCollect");

    EXPECT_EQ(balance, "100.00");
    EXPECT_EQ(receiptPages, 1);
    EXPECT_EQ(count("select count(*) from cb where id=1 and isover=1 and ssje=900"), 1);
    // The room takes the 100 balance and the bill's paid-up date 2021-04-05.
    EXPECT_EQ(count("select count(*) from baseinfo where id=100 and yskye=100 and "
                    "zjyxq='2021-04-05'"),
              1);
    EXPECT_EQ(grid(w).rowCount(), 1); // the paid bill left the list
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
}

TEST_F(CollectionWindow, EditRecomputesTheTotalAndALockedBillIsRefused) {
    TfrmSf w(*dm, prompt, files);
    selectRoom(w, "B栋#201");
    click(w, "btnEdit");
    // The locked bill refuses edit and then delete, each with its own message.
    EXPECT_EQ(prompt.lastText(), "该数据已经加锁，你没有权力操作数据!");
    click(w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), "该抄表数据已经加锁，你没有权力删除数据!");
    prompt.clear();

    selectRoom(w, "A栋#101");
    click(w, "btnEdit");
    type(w, "field_fwzj", "1100");
    find<QLineEdit>(w, "field_fwzj")->editingFinished();
    // Finishing the rent edit recomputes the receivable box before anything is saved.
    EXPECT_EQ(find<QLineEdit>(w, "field_ysje")->text(), "1100.00");
    click(w, "btnSave");
    EXPECT_EQ(count("select count(*) from cb where id=1 and zj=1100 and ysje=1100 and ssje=1100"),
              1);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();

    // The queued yes answers the delete confirmation that the next click asks.
    prompt.queueAnswer(true);
    click(w, "btnDelete");
    EXPECT_EQ(prompt.texts(), QStringList{"是否要删除该抄表信息"});
    EXPECT_EQ(count("select count(*) from cb where id=1"), 0);
}

TEST_F(CollectionWindow, LeavingTheDaysInArrearsPostsTheBillAtItsTotal) {
    // A late fee from an undone collection: the total has it, the receivable not yet.
    db().exec("update cb set znj=50,zj=1050 where id=1");
    TfrmSf w(*dm, prompt, files);
    selectRoom(w, "A栋#101");
    click(w, "btnEdit");
    auto* arrears = find<QLineEdit>(w, "field_qfday");
    // A non-number in the days field posts nothing, and Save stays enabled.
    type(w, "field_qfday", "天");
    arrears->editingFinished();
    EXPECT_TRUE(find<QWidget>(w, "btnSave")->isEnabled()); // no number, nothing posted
    EXPECT_EQ(count("select count(*) from cb where id=1 and ysje=1000"), 1);

    prompt.clear();
    type(w, "field_qfday", "3");
    arrears->editingFinished();
    // A number posts the bill at its total at once: ysje and ssje take the 1050, and Save is
    // disabled because nothing is left to save.
    EXPECT_FALSE(find<QWidget>(w, "btnSave")->isEnabled());
    EXPECT_EQ(count("select count(*) from cb where id=1 and qfday=3 and zj=1050 and ysje=1050 "
                    "and ssje=1050"),
              1);
    EXPECT_EQ(find<QLineEdit>(w, "field_ysje")->text(), "1050.00");
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
}

TEST_F(CollectionWindow, OpensForARoomAndFiltersByBuildingAndBank) {
    db().exec("update baseinfo set expand19='6222' where id=111");
    TfrmSf w(*dm, prompt, files);
    // Opening for a building lists only its rooms; btnAll then shows both bills again.
    w.showRoom("B栋");
    EXPECT_EQ(column(w, 1), QStringList{"B栋#201"});
    click(w, "btnAll");
    EXPECT_EQ(grid(w).rowCount(), 2);
    // The search box is cleared so that the cash and bank filters are not narrowed further by the
    // room text.
    find<QLineEdit>(w, "searchRoom")->clear();
    click(w, "btnCash");
    EXPECT_EQ(column(w, 1), QStringList{"A栋#101"});
    click(w, "btnBank");
    EXPECT_EQ(column(w, 1), QStringList{"B栋#201"});
}

TEST_F(CollectionWindow, CollectingNeedsTheDataRight) {
    // Without expand17, collecting is refused with a message and no bill is marked paid.
    dm->session().rights.remove("expand17");
    TfrmSf w(*dm, prompt, files);
    click(w, "btnCollect");
    EXPECT_EQ(prompt.lastText(), "你没数据操作权力，不能操作数据！");
    EXPECT_EQ(count("select count(*) from cb where isover=1"), 0);
}

} // namespace
