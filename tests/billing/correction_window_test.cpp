/*
 * Drives the fee-correction window against a test database seeded with two rooms and three
 * collected bills. The fixture builds the rows, and each test builds a TfrmSf1 on the shared data
 * module, scripted prompt and file dialogs. The tests press buttons by object name and then check
 * three things: the grid, the prompt texts and the rows left in cb. A scripted prompt answer is
 * queued before each click that asks for confirmation, and a zero-delay timer handles the modal
 * dialog a click opens.
 */
#include "correction_window.h"
#include "gui_test.h"
#include "scripted_file_dialogs.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {

// Two collected bills of March 2021 (the day is 2021-03-05) and one of February.
struct CorrectionWindow : GuiTest {
    // File dialogs are passed to the window, so any file prompt it raises is answered by script
    // rather than by a real dialog.
    ScriptedFileDialogs files;

    // Bill 1 has 900 received out of 1000, leaving a balance of 100; bill 2 is paid in full; bill
    // 3 is February's, so the default March list leaves it out.
    void SetUp() override {
        GuiTest::SetUp();
        db().exec("insert into baseinfo(id,flag,code,zjyxq) values(100,4,'A栋#101','2021-04-05'),"
                  "(101,4,'A栋#102','2021-04-05')");
        db().exec("insert into cb(id,dj_h,fw_id,fw_code,fwcode,lxr,thismonth,cbdatetime,zjyxq,"
                  "cldate,fwzj,zj,ysje,ssje,yskye,isover,istrue) values"
                  "(1,'Sfd0000001',100,'A栋#101','N1','张三','202103','2021-03-05','2021-04-05',"
                  "'2021-03-04',1000,1000,1000,900,100,1,1),"
                  "(2,'Sfd0000002',101,'A栋#102','N2','李四','202103','2021-03-05','2021-04-05',"
                  "'2021-03-05',800,800,800,800,0,1,1),"
                  "(3,'Sfd0000003',100,'A栋#101','N1','张三','202102','2021-02-05','2021-03-05',"
                  "'2021-02-06',1000,1000,1000,1000,0,1,1)");
    }
};

TEST_F(CorrectionWindow, ListsTheMonthAndUndoesACollection) {
    TfrmSf1 w(*dm, prompt, files);
    EXPECT_EQ(w.windowTitle(), "收费数据纠正");
    // Bill 2 was collected on 2021-03-05 and bill 1 on 2021-03-04, which gives this order.
    EXPECT_EQ(column(w, 1), (QStringList{"A栋#102", "A栋#101"})); // newest collection first
    click(w, "btnAll");
    EXPECT_EQ(grid(w).rowCount(), 3);

    grid(w).selectSourceRow(0); // A栋#102
    // The queued yes answers the confirmation that btnUndo asks; the success notice that follows
    // needs no answer.
    prompt.queueAnswer(true);
    click(w, "btnUndo");
    EXPECT_EQ(prompt.texts(), (QStringList{"是否要取消该收费信息", "取消收费成功!"}));
    EXPECT_EQ(count("select count(*) from cb where id=2 and isover=0"), 1);
    // The grid re-runs the btnAll query, and bill 2 no longer appears once isover is 0.
    EXPECT_EQ(grid(w).rowCount(), 2); // the last query again
}

TEST_F(CorrectionWindow, DocumentLookupEditAndAudit) {
    // Passing a document number opens the window on that bill alone.
    TfrmSf1 w(*dm, prompt, files, nullptr, "Sfd0000001");
    EXPECT_EQ(column(w, 0), QStringList{"Sfd0000001"});
    click(w, "btnEdit");
    type(w, "field_ssje", "1000");
    // Typing alone does not recompute; the balance follows only when editingFinished fires: 1000
    // received on 1000 receivable leaves 0.00.
    find<QLineEdit>(w, "field_ssje")->editingFinished();
    EXPECT_EQ(find<QLineEdit>(w, "field_yskye")->text(), "0.00");
    click(w, "btnSave");
    EXPECT_EQ(count("select count(*) from cb where id=1 and ssje=1000 and yskye=0"), 1);

    find<QAction>(w, "actAudit")->trigger();
    EXPECT_EQ(prompt.lastText(), "审核成功！");
    // The bill was audited under the first operator, so after switching operators the delete is
    // refused and the row stays.
    dm->session().operatorName = "另一位";
    click(w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), "该数据已经审核，你没有权力操作数据!");
    EXPECT_EQ(count("select count(*) from cb where id=1"), 1);
}

TEST_F(CorrectionWindow, ReadingsAreCorrectedInTheirDialog) {
    TfrmSf1 w(*dm, prompt, files, nullptr, "Sfd0000001");
    // Opening the readings dialog blocks inside click, so this timer fires within that dialog's
    // event loop, fills in ls and confirms it.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "TfrmEdit_sdkd" && top->isVisible()) {
                type(*top, "field_ls", "123");
                click(*top, "btnOk");
            }
    });
    click(w, "btnReadings");
    // Correcting a reading changes ls but must leave the rent total zj at 1000, and no prompt may
    // appear.
    EXPECT_EQ(count("select count(*) from cb where id=1 and ls=123 and zj=1000"), 1);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.lastText().toStdString();
}

} // namespace
