/*
 * GUI tests of the mid-term fee entry window TfrmBfy1 and the fee list window TfrmBfy, on a rented
 * room owing 350. The entry window recomputes the total and the balance as each field is left. A
 * save first checks the balance the window showed against the database and prints a receipt
 * preview, then writes a bfy row. Zero-delay timers close the modal preview, and queued prompt
 * answers drive the confirmations.
 */
#include "date_edit.h"
#include "fee_windows.h"
#include "gui_test.h"
#include "preview_window.h"
#include "scripted_file_dialogs.h"

#include <QTimer>

namespace {

// A rented room owing 350 (the day is 2021-03-05).
struct FeeWindows : GuiTest {
    ScriptedFileDialogs files;

    // Room 100 carries a balance of 350, and its active tenancy names 张三, which a save copies into
    // khname.
    void SetUp() override {
        GuiTest::SetUp();
        db().exec("insert into baseinfo(id,flag,code,expand30,yskye,expand10) values"
                  "(100,4,'A栋#101','A栋',350,1)");
        db().exec("insert into client_into(id,fw_id,zkhname,hth,istrue) values"
                  "(1,100,'张三','HT-1',1)");
    }
    // Emits editingFinished by hand because typing alone does not run the window's recalculation.
    static void leave(QWidget& w, const char* name, const QString& text) {
        type(w, name, text);
        find<QLineEdit>(w, name)->editingFinished();
    }
};

// The total starts at the balance of 350. A deposit of 1000 makes it 1350, and paying 1000 of that
// leaves 350 owing.
TEST_F(FeeWindows, TheRoomsEntryCollectsTheBalanceAndPrintsTheReceipt) {
    TfrmBfy1 w(*dm, prompt, files, 100);
    EXPECT_EQ(w.windowTitle(), "中途补交费用");
    EXPECT_EQ(find<QLineEdit>(w, "field_hj")->text(), "350.00");
    leave(w, "field_yj", "1000");
    EXPECT_EQ(find<QLineEdit>(w, "field_hj")->text(), "1350.00");
    leave(w, "field_hj", "1000");
    EXPECT_EQ(find<QLineEdit>(w, "field_yskye")->text(), "350.00");

    int pages = 0;
    // Saving opens the receipt preview modally, so this timer records its page count and closes it
    // to let the save finish.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TFrmPreView*>(top); p && p->isVisible()) {
                pages = p->pageCount();
                p->close();
            }
    });
    click(w, "btnSave");
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(count("select count(*) from bfy where fw_id=100 and yj=1000 and hj=1000 and "
                    "up_yskye=350 and yskye=350 and khname='张三'"),
              1);
    // The room's balance stays 350 because this save left the same 350 owing.
    EXPECT_EQ(count("select count(*) from baseinfo where id=100 and yskye=350"), 1);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.lastText().toStdString();
}

// Another desk's document moved the balance while this entry was open: the
// save stops on the balance it showed, shows the new one, and saves with that
// once confirmed; declining leaves nothing written.
TEST_F(FeeWindows, ASaveStopsOnABalanceMovedMeanwhileAndShowsTheNewOne) {
    TfrmBfy1 w(*dm, prompt, files, 100);
    // The fee of 10 less a payment of 5 on the 350 balance leaves 355.
    leave(w, "field_fwzj", "10");
    leave(w, "field_hj", "5");
    EXPECT_EQ(find<QLineEdit>(w, "field_yskye")->text(), "355.00");
    // Changes the balance under the open window, as another desk's document would.
    db().exec("update baseinfo set yskye=400 where id=100");

    // Declining the single confirmation still refreshes the window: the previous balance becomes
    // 400, the typed payment stays 5 and the new balance becomes 405. No row is saved.
    prompt.queueAnswer(false);
    click(w, "btnSave");
    EXPECT_EQ(prompt.entries().size(), 1);
    EXPECT_EQ(prompt.entries().first().kind, ScriptedPrompt::Kind::Confirmation);
    EXPECT_TRUE(prompt.lastText().contains("400.00")) << prompt.lastText().toStdString();
    EXPECT_EQ(find<QLineEdit>(w, "field_up_yskye")->text(), "400.00");
    EXPECT_EQ(find<QLineEdit>(w, "field_hj")->text(), "5.00");
    EXPECT_EQ(find<QLineEdit>(w, "field_yskye")->text(), "405.00");
    EXPECT_EQ(count("select count(*) from bfy"), 0);

    db().exec("update baseinfo set yskye=450 where id=100");
    prompt.clear();
    // The balance moved again to 450, so the confirmation shows 450.00 and accepting saves 450 +
    // 10 - 5 = 455 in both bfy and baseinfo.
    prompt.queueAnswer(true);
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TFrmPreView*>(top); p && p->isVisible())
                p->close();
    });
    click(w, "btnSave");
    EXPECT_EQ(prompt.entries().size(), 1);
    EXPECT_TRUE(prompt.lastText().contains("450.00")) << prompt.lastText().toStdString();
    EXPECT_EQ(count("select count(*) from bfy where up_yskye=450 and fwzj=10 and hj=5 and "
                    "yskye=455"),
              1);
    EXPECT_EQ(count("select count(*) from baseinfo where id=100 and yskye=455"), 1);
}

TEST_F(FeeWindows, ListWindowRefusesAReversedRangeAndNeedsARoom) {
    TfrmBfy w(*dm, prompt, files);
    // A start date later than the range's end date is refused before any search runs.
    find<DateEdit>(w, "from")->setValue(QDate(2021, 3, 6));
    click(w, "btnSearch");
    EXPECT_EQ(prompt.lastText(), "开始日期不能大于结束日期");
    // Saving a new entry with no room chosen is refused, and nothing is written.
    click(w, "btnAdd");
    click(w, "btnSave");
    EXPECT_EQ(prompt.lastText(), "请选择房号！");
    EXPECT_EQ(count("select count(*) from bfy"), 0);
}

} // namespace
