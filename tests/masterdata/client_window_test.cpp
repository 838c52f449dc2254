/*
 * Window tests for the client pages: TfrmClient edits and searches clients, TfrmClient_dr stages
 * and saves a sheet, and TfrmSel_client picks or quickly adds a client. File choices come from a
 * ScriptedFileDialogs queue. SetUp gives every test a region table, one room and three clients, of
 * which 52 is inactive.
 */
#include "client_import_window.h"
#include "client_selection_window.h"
#include "client_window.h"
#include "date_edit.h"
#include "photo_label.h"
#include "scripted_file_dialogs.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace {

struct ClientWindowTest : WindowTest {
    ScriptedFileDialogs files;

    void SetUp() override {
        WindowTest::SetUp();
        // Any file dialog that was not given a queued answer is reported as a test failure.
        files.setFailureHandler([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        writeBytes(data.file("regioncode.dat"), "110000,北京市\n110100,city\n110105,朝阳区\n");
        db().exec("insert into baseinfo(id,flag,code) values(40,4,'A#101')");
        db().exec(
            "insert into baseinfo(id,flag,code,name,expand2,expand4,zdb,expand8,istrue) values"
            "(50,2,'50','王五','330','136','A#101',40,1),"
            "(51,2,'51','赵六','440','135','',1,1),"
            "(52,2,'52','钱七','550','134','',1,0)");
    }
    // Setting focus and then emitting editingFinished mimics leaving the box, which is when the
    // windows read an entered id number.
    template <typename W> void leave(W& w, const char* name) {
        auto* e = find<QLineEdit>(w, name);
        e->setFocus();
        emit e->editingFinished();
    }
};

} // namespace

TEST_F(ClientWindowTest, NewClientFromTheIdCardNumber) {
    TfrmClient w(*dm, prompt, files);
    w.show();
    EXPECT_EQ(w.windowTitle(), "客户资料");
    // Only active clients are listed, so 钱七 is missing. Leaving the id box fills native place,
    // birth date and sex from the number. The phone is saved trimmed, expand15 takes the clock's
    // day, and afterwards the form still shows the new row.
    EXPECT_EQ(column(w, 0), QStringList({"赵六", "王五"}));
    click(w, "btnAdd");
    type(w, "field_name", "张三");
    type(w, "field_expand2", "11010519491231002X");
    leave(w, "field_expand2");
    EXPECT_EQ(find<QLineEdit>(w, "field_expand5")->text(), "北京市");
    EXPECT_EQ(find<DateEdit>(w, "field_expand9")->value(), QDate(1949, 12, 31));
    EXPECT_EQ(find<QComboBox>(w, "field_expand1")->currentText(), "女");
    type(w, "field_expand4", " 13800138000 ");
    click(w, "btnSave");
    ASSERT_TRUE(prompt.texts().isEmpty()) << prompt.lastText().toStdString();
    const Row r = *db().selectOne("select * from baseinfo where flag=2 and name='张三'");
    EXPECT_EQ(r.text("expand5"), "北京市");
    EXPECT_EQ(r.date("expand9"), QDate(1949, 12, 31));
    EXPECT_EQ(r.text("expand1"), "女");
    EXPECT_EQ(r.text("expand4"), "13800138000");
    EXPECT_EQ(r.date("expand15"), QDate(2021, 3, 5));
    EXPECT_EQ(grid(w).rowCount(), 3);
    EXPECT_EQ(find<QLineEdit>(w, "field_name")->text(), "张三");

    // A number that does not check changes nothing and says nothing.
    click(w, "btnEdit");
    type(w, "field_expand2", "123");
    leave(w, "field_expand2");
    EXPECT_EQ(find<QLineEdit>(w, "field_expand5")->text(), "北京市");
    find<QLineEdit>(w, "field_name")->clear();
    // A cleared name stops the save with a message; cancel then returns the window to browsing.
    click(w, "btnSave");
    EXPECT_EQ(prompt.lastText(), "客户名称不能为空!");
    click(w, "btnCancel");
    EXPECT_TRUE(grid(w).isEnabled());
}

TEST_F(ClientWindowTest, AClientWithARoomCannotBeDeleted) {
    TfrmClient w(*dm, prompt, files);
    w.show();
    grid(w).selectSourceRow(1); // 王五, A#101
    click(w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), "该客户有对应的房号，不能删除！");
    grid(w).selectSourceRow(0);
    // 赵六 has no room, so after a yes it is deleted and only 王五 is left.
    prompt.queueAnswer(true);
    click(w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), "是否要删除该客户资料!");
    EXPECT_EQ(column(w, 0), QStringList({"王五"}));
}

TEST_F(ClientWindowTest, SearchByNameAndIdNumber) {
    TfrmClient w(*dm, prompt, files);
    w.show();
    type(w, "searchName", "王");
    click(w, "btnSearch");
    EXPECT_EQ(column(w, 0), QStringList({"王五"}));
    // Each search uses both boxes as they stand, so the name box is cleared before searching by id
    // number. btnAll brings back the two active clients.
    find<QLineEdit>(w, "searchName")->clear();
    type(w, "searchId", "44");
    click(w, "btnSearch");
    EXPECT_EQ(column(w, 0), QStringList({"赵六"}));
    click(w, "btnAll");
    EXPECT_EQ(grid(w).rowCount(), 2);
}

TEST_F(ClientWindowTest, ImportFromAWorksheet) {
    // The blank sheet row is skipped, so 乙, which has no phone, is staged row 2 and the memo's
    // only line. The progress bar ends at the three staged rows, and the grid is emptied after
    // saving.
    writeBytes(data.file("c.csv"), "名称,电话,身份证\n甲,138,1\n,,\n乙,,2\n丙,139,3\n");
    TfrmClient_dr w(*dm, prompt, files);
    w.show();
    EXPECT_EQ(w.windowTitle(), "客户资料批量导入");
    click(w, "btnSave"); // nothing staged yet
    EXPECT_TRUE(prompt.texts().isEmpty());
    files.queueAnswer(data.file("c.csv"));
    click(w, "btnRead");
    EXPECT_EQ(prompt.lastText(), "数据导入完毕！");
    EXPECT_EQ(column(w, 0), QStringList({"甲", "乙", "丙"}));
    click(w, "btnSave");
    EXPECT_EQ(prompt.lastText(), "处理完毕！");
    EXPECT_EQ(find<QPlainTextEdit>(w, "memo")->toPlainText(), "第2条数据，联系电话不能为空！");
    EXPECT_EQ(find<QProgressBar>(w, "progress")->value(), 3);
    EXPECT_EQ(count("select count(*) from baseinfo where flag=2 and name in ('甲','丙')"), 2);
    EXPECT_EQ(grid(w).rowCount(), 0);

    // A file that only begins like a workbook is refused with a message that starts with the sheet
    // error.
    writeBytes(data.file("bad.xlsx"), "PK\x03\x04 not really");
    files.queueAnswer(data.file("bad.xlsx"));
    click(w, "btnRead");
    EXPECT_TRUE(prompt.lastText().startsWith("请选择EXCEL数据表格！"));
}

TEST_F(ClientWindowTest, SelectionChoosesOrAddsAClient) {
    TfrmSel_client w(*dm, prompt);
    w.show();
    EXPECT_EQ(w.windowTitle(), "客户选择窗体");
    // The selection grid shows the room code and name of active clients only; choosing after a
    // search returns client 51 with its id number and phone.
    EXPECT_EQ(column(w, 0), QStringList({"A#101", ""}));
    EXPECT_EQ(column(w, 1), QStringList({"王五", "赵六"}));
    type(w, "searchName", "赵");
    click(w, "btnSearch");
    click(w, "btnChoose");
    ASSERT_TRUE(w.chosen());
    EXPECT_EQ(w.chosen()->id, 51);
    EXPECT_EQ(w.chosen()->idNumber, "440");
    EXPECT_EQ(w.chosen()->phone, "135");

    TfrmSel_client add(*dm, prompt);
    add.show();
    // The quick-entry boxes stay disabled until btnQuickNew, and the grid is disabled while they
    // are in use. A save without a name is refused; a saved client becomes the chosen one, with
    // sex, place and birth date taken from its id number.
    EXPECT_FALSE(find<QLineEdit>(add, "quickName")->isEnabled());
    click(add, "btnQuickNew");
    EXPECT_TRUE(find<QLineEdit>(add, "quickName")->isEnabled());
    EXPECT_FALSE(grid(add).isEnabled());
    click(add, "btnQuickSave");
    EXPECT_EQ(prompt.lastText(), "客户名称必须输入");
    type(add, "quickName", "孙八");
    type(add, "quickId", "11010519491231002X");
    leave(add, "quickId");
    EXPECT_EQ(find<QComboBox>(add, "quickSex")->currentText(), "女");
    EXPECT_EQ(find<QLineEdit>(add, "quickPlace")->text(), "北京市");
    type(add, "quickPhone", "133");
    click(add, "btnQuickSave");
    ASSERT_TRUE(add.chosen());
    EXPECT_EQ(add.chosen()->name, "孙八");
    EXPECT_EQ(add.chosen()->phone, "133");
    const Row r = *db().selectOne("select * from baseinfo where id=?", {add.chosen()->id});
    EXPECT_EQ(r.integer("flag"), 2);
    EXPECT_EQ(r.text("expand2"), "11010519491231002X");
    EXPECT_EQ(r.date("expand9"), QDate(1949, 12, 31));
}
