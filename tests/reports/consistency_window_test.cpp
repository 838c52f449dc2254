/*
 * Drives the scan window and the data-tidy prompt through their widgets, with a scripted prompt
 * that records the last message and returns queued answers. The fixture gives one room whose
 * single tenancy and bill trip the paid-until, cycle, stale-bill and deposit lists. A scan fills
 * the grids, and each edit button locks its grid until save writes to the database.
 */
#include "consistency_window.h"
#include "data_tidy.h"
#include "data_tidy_dialog.h"
#include "date_edit.h"
#include "gui_test.h"

#include <QComboBox>

namespace {

struct ConsistencyWindow : GuiTest {
    void SetUp() override {
        GuiTest::SetUp();
        db().exec("insert into baseinfo(id,flag,code,expand7,expand10,zjyxq,bm_id) values"
                  "(1001,4,'A#1','A',1,'2000-01-01',1)");
        db().exec("insert into baseinfo(id,flag,expand4) values(1010,16,'A'),(1011,16,'B')");
        db().exec("insert into client_into(id,fw_id,fw_code,zkhname,jzlx,jfdate,sbyj,yj1,istrue) "
                  "values(1,1001,'A#1','甲','按天交租',1,500,300,1)");
        db().exec("insert into cb(id,fw_id,fw_code,lxr,thismonth,fwzj,isover,istrue) values"
                  "(1,1001,'A#1','甲','199912',100,0,1)");
    }
};

TEST_F(ConsistencyWindow, ScansAndMendsEachList) {
    std::pair<QString, QString> journal;
    // The third argument is called with the room code and tenant name when a row is viewed; here
    // it only records them.
    TfrmCwfx w(*dm, prompt, [&journal](const QString& room, const QString& tenant) {
        journal = {room, tenant};
    });
    EXPECT_EQ(w.windowTitle(), consistency::kTitle);
    w.show(); // laid out, so the buttons have a size to be clicked in
    // The grids are empty before a scan, so editing only brings up a message.
    click(w, "btnEdit1");
    EXPECT_EQ(prompt.lastText(), QStringLiteral("没有数据可以编辑！")); // nothing before a scan
    click(w, "btnScan");
    EXPECT_EQ(prompt.lastText(), consistency::kScanned);
    // The room still holds the placeholder paid-until date of 2000-01-01, and its open bill for
    // 199912 falls in a month before that, so it is stale.
    EXPECT_EQ(find<DataGrid>(w, "grid1")->rowCount(), 1);
    EXPECT_EQ(find<DataGrid>(w, "grid3")->rowCount(), 1);
    EXPECT_EQ(find<DataGrid>(w, "grid4")->rowCount(), 1);
    // The deposits are only listed: they are mended in the check-in correction.
    EXPECT_EQ(find<DataGrid>(w, "grid5")->rowCount(), 1);
    EXPECT_EQ(w.findChild<QWidget*>("btnEdit5"), nullptr);

    // While a date is edited the list is locked; saved, it is the room's.
    find<DataGrid>(w, "grid1")->selectSourceRow(0);
    click(w, "btnEdit1");
    EXPECT_FALSE(find<DataGrid>(w, "grid1")->isEnabled());
    find<DateEdit>(w, "dtPaidUntil")->setValue(QDate(2021, 4, 1));
    click(w, "btnSave1");
    EXPECT_EQ(db().scalar("select zjyxq from baseinfo where id=1001").toString(), "2021-04-01");

    find<DataGrid>(w, "grid3")->selectSourceRow(0);
    click(w, "btnEdit3");
    auto* cycle = find<QComboBox>(w, "cmbChoice3");
    // The cycle choice lists twenty-one entries.
    EXPECT_EQ(cycle->count(), 21);
    cycle->setCurrentText(QStringLiteral("季度交租"));
    click(w, "btnSave3");
    EXPECT_EQ(db().scalar("select jzlx from client_into where id=1").toString(),
              QStringLiteral("季度交租"));

    find<DataGrid>(w, "grid1")->selectSourceRow(0);
    click(w, "btnView1");
    EXPECT_EQ(journal.first, "A#1");
    EXPECT_EQ(journal.second, QStringLiteral("甲"));

    find<DataGrid>(w, "grid4")->selectSourceRow(0);
    // The queued yes answers the confirmation, so the bill is deleted and its row leaves the grid.
    prompt.queueAnswer(true);
    click(w, "btnDelete4");
    EXPECT_EQ(db().scalar("select count(*) from cb").toInt(), 0);
    EXPECT_EQ(find<DataGrid>(w, "grid4")->rowCount(), 0);
}

// A no answer leaves the empty-named client in place, which shows the tidy did not run; after a
// yes it is removed and the done message is shown.
TEST_F(ConsistencyWindow, TheTidyAsksFirst) {
    db().exec("insert into baseinfo(id,flag,name) values(1020,2,'')");
    prompt.queueAnswer(false);
    runDataTidy(*dm, prompt, nullptr);
    EXPECT_EQ(db().scalar("select count(*) from baseinfo where id=1020").toInt(), 1);
    prompt.queueAnswer(true);
    runDataTidy(*dm, prompt, nullptr);
    EXPECT_EQ(prompt.lastText(), data_tidy::kDone);
    EXPECT_EQ(db().scalar("select count(*) from baseinfo where id=1020").toInt(), 0);
}

} // namespace
