/*
 * Drives the TfrmGa window over the GuiTest database and prompt. SetUp writes a real green image
 * file and three flag-2 clients whose tp holds that file, a path never written and an empty
 * string, so the photo label can be checked for each case. The tests select grid rows by source
 * index, type into search fields and click buttons by object name, then read the grid columns, the
 * photo label and the database.
 */
#include "date_edit.h"
#include "gui_test.h"
#include "photo_label.h"
#include "rental_history_window.h"

#include <QCheckBox>
#include <QImage>

namespace {

struct RentalHistoryWindowTest : GuiTest {
    void SetUp() override {
        GuiTest::SetUp();
        QImage face(30, 40, QImage::Format_RGB32);
        face.fill(Qt::green);
        ASSERT_TRUE(face.save(data.file("face.png")));
        // The two bound paths fill the placeholders of rows 501 and 502 in order; rows 502 and 503
        // store an empty string, not null, in zjyxq.
        db().exec("insert into baseinfo(id,flag,name,expand2,expand4,istrue,js_man,zjyxq,tp) values"
                  "(501,2,'张三','110','138',1,'A#101','2020-01-02',?),"
                  "(502,2,'李四','220','139',0,'','',?),"
                  "(503,2,'王五','330','136',1,'','','')",
                  {data.file("face.png"), data.file("missing.png")});
    }
};

} // namespace

TEST_F(RentalHistoryWindowTest, ListsPastClientsAndShowsTheirPhoto) {
    TfrmGa w(*dm, prompt);
    w.show();
    EXPECT_EQ(w.windowTitle(), "出租历史查询模块");
    EXPECT_EQ(column(w, 0), QStringList({"王五", "李四", "张三"}));
    auto* photo = find<PhotoLabel>(w, "photo");
    EXPECT_FALSE(photo->hasPicture());
    // Rows are listed 503, 502, 501, so source row 2 is client 501, the one with the loadable
    // photo.
    grid(w).selectSourceRow(2);
    EXPECT_TRUE(photo->hasPicture());
    EXPECT_EQ(column(w, 1).last(), "A#101");
    grid(w).selectSourceRow(1);
    EXPECT_FALSE(photo->hasPicture()) << "a missing file leaves the box empty";

    type(w, "searchPhone", "13");
    click(w, "btnSearch");
    EXPECT_EQ(grid(w).rowCount(), 3);
    // The phone filter still holds '13' here, so the id filter narrows that result to one row.
    type(w, "searchId", "2");
    click(w, "btnSearch");
    EXPECT_EQ(column(w, 0), QStringList({"李四"}));
}

TEST_F(RentalHistoryWindowTest, ClearingStillHereStartsAnEditThatSaves) {
    TfrmGa w(*dm, prompt);
    w.show();
    grid(w).selectSourceRow(2); // 张三
    auto* present = find<QCheckBox>(w, "present");
    ASSERT_TRUE(present->isChecked());
    auto* checkOut = find<DateEdit>(w, "checkOut");
    EXPECT_FALSE(checkOut->isEnabled());
    // Clicking 5 pixels in at mid-height toggles the box as a user would; unchecking starts an
    // edit, which enables checkOut and locks the grid until the save.
    QTest::mouseClick(present, Qt::LeftButton, {}, QPoint(5, present->height() / 2));
    EXPECT_FALSE(present->isChecked());
    EXPECT_TRUE(checkOut->isEnabled());
    EXPECT_FALSE(grid(w).isEnabled());
    checkOut->setValue(QDate(2021, 3, 1));
    click(w, "btnSave");
    EXPECT_TRUE(grid(w).isEnabled());
    const Row r = *db().selectOne("select * from baseinfo where id=501");
    EXPECT_FALSE(r.boolean("istrue"));
    EXPECT_EQ(r.date("js_date"), QDate(2021, 3, 1));
    EXPECT_EQ(r.date("zjyxq"), QDate(2020, 1, 2));

    // Cancel drops an edit.
    click(w, "btnEdit");
    find<DateEdit>(w, "checkIn")->setValue(QDate(2000, 1, 1));
    click(w, "btnCancel");
    EXPECT_EQ(db().selectOne("select zjyxq from baseinfo where id=501")->date("zjyxq"),
              QDate(2020, 1, 2));
}

TEST_F(RentalHistoryWindowTest, DeleteAsksAndNeedsTheRight) {
    TfrmGa w(*dm, prompt);
    w.show();
    dm->session().rights.remove("expand17");
    click(w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), "你没数据操作权力，不能操作数据！");
    dm->session().rights.insert("expand17");
    // Each queued answer feeds the next question: false keeps all rows, then true deletes the
    // first listed client without any row being clicked.
    prompt.queueAnswer(false);
    click(w, "btnDelete");
    EXPECT_EQ(grid(w).rowCount(), 3);
    prompt.queueAnswer(true);
    click(w, "btnDelete");
    EXPECT_EQ(prompt.lastText(), "是否要删除该租户资料？");
    EXPECT_EQ(column(w, 0), QStringList({"李四", "张三"}));
}
