/*
 * Drives the journal window TfrmStat_mx through the GUI harness. The tests open it from the main
 * window's action, switch it to the due view, audit a line, and reach it from the room list's
 * details action. A modal window blocks the call that shows it, so the checks inside are queued
 * with QTimer::singleShot before that call. SetUp seeds two bills of A#101 a year apart and one
 * check-out of B#201.
 */
#include "correction_window.h"
#include "dispatcher.h"
#include "gui_test.h"
#include "journal_window.h"
#include "main_window.h"
#include "room_window.h"
#include "scripted_file_dialogs.h"

#include <QAction>
#include <QTimer>

namespace {

struct JournalWindowTest : GuiTest {
    void SetUp() override {
        GuiTest::SetUp();
        // Today is 2021-03-05: a bill collected today, one a year ago, a check-out today.
        db().exec("insert into baseinfo(id,flag,code,expand4) values(11,16,'江南路1号','A栋')");
        db().exec("insert into cb(id,dj_h,fw_code,glc,lxr,isover,istrue,thismonth,cldate,ysje,"
                  "ssje,cb_update,zjyxq) values"
                  "(1,'CB0000001','A#101','A栋','张三',1,1,'202103','2021-03-05',900,900,"
                  "'2021-03-05','2021-04-04'),"
                  "(2,'CB0000002','A#101','A栋','张三',1,1,'202003','2020-03-05',800,800,"
                  "'2020-03-05','2020-04-04')");
        db().exec("insert into tf(id,dj_h,fw_code,glc,lxr,tfdate,yj,tfje,thfz) values"
                  "(3,'TF0000001','B#201','B栋','王五','2021-03-05',1000,800,0)");
    }
    // Waits for the modal window of type T, reads it, closes it.
    template <typename T> static void closeWhenShown(std::function<void(T&)> read, int tries = 50) {
        // Checks every 10 ms for a visible window of type T, queueing itself again while tries
        // remain. If no such window appears, it gives up without calling read.
        QTimer::singleShot(10, [read, tries] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) {
                    read(*w);
                    w->close();
                    return;
                }
            if (tries > 0)
                closeWhenShown<T>(read, tries - 1);
        });
    }
    static TfrmStat_mx* shownJournal() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TfrmStat_mx*>(top); w && w->isVisible())
                return w;
        return nullptr;
    }
};

TEST_F(JournalWindowTest, OpensFromItsCodeOnTodayAndOpensTheDocumentOfALine) {
    TfrmMain main(*dm, prompt);
    QStringList seen;
    // dispatch below shows the journal modally, so these checks run from its event loop once it is
    // open.
    QTimer::singleShot(0, [&] {
        TfrmStat_mx* w = shownJournal();
        ASSERT_TRUE(w);
        // Only today's documents appear. The footer totals are 900 + (−800) = 100 net and 900 +
        // 200 = 1100 income, where 200 is the check-out's yj − tfje.
        seen << w->windowTitle() << column(*w, 5);
        EXPECT_EQ(grid(*w).footerText("ssje"), "100.00");
        EXPECT_EQ(grid(*w).footerText("srxm"), "1100.00");
        EXPECT_EQ(grid(*w).footerText("thismonth"), "记录数：2");
        grid(*w).selectSourceRow(0);
        // Queued before the trigger, because the document window is modal too.
        closeWhenShown<TfrmSf1>([&](TfrmSf1& doc) { seen << doc.windowTitle() << column(doc, 0); });
        w->findChild<QAction*>("actDocument")->trigger();
        w->close();
    });
    main.dispatcher().dispatch("act_stat_mx");
    EXPECT_EQ(seen,
              QStringList({"财务流水帐", "CB0000001", "TF0000001", "收费数据纠正", "CB0000001"}));
    // functionCode is back at 0 once the windows are closed.
    EXPECT_EQ(dm->session().functionCode, 0);
}

TEST_F(JournalWindowTest, TheDueViewRenamesTheDateColumnAndAuditsALine) {
    ScriptedFileDialogs files;
    TfrmStat_mx w(*dm, prompt, files);
    w.setPeriod(QDate(2020, 1, 1), QDate(2021, 12, 31));
    type(w, "searchRoom", "A#101");
    click(w, "btnDue");
    EXPECT_EQ(grid(w).shownCaptions().first(), "应收日期");
    // The due view lists both A#101 bills by their due date, and source row 1 is the 2021 bill.
    EXPECT_EQ(column(w, 0), QStringList({"20200305", "20210305"}));
    grid(w).selectSourceRow(1);
    w.findChild<QAction*>("actAudit")->trigger();
    EXPECT_EQ(prompt.lastText(), "审核成功！");
    // After auditing, the date caption reads 收费日期 again and the selection stays on source row 1.
    EXPECT_EQ(grid(w).shownCaptions().first(), "收费日期");
    EXPECT_EQ(db().scalar("select js_man from cb where id=1").toString(), "system");
    EXPECT_EQ(grid(w).currentSourceRow(), 1);

    w.findChild<QAction*>("actBulkAudit")->trigger();
    EXPECT_EQ(prompt.lastText(), "批量审核尚未提供");
}

TEST_F(JournalWindowTest, TheRoomMenuOpensTheRoomsJournalForItsTenantWithTheAuditRight) {
    // An occupied A#101 with a current tenant, so the details action has a tenant to pass to its
    // opener.
    db().exec("insert into baseinfo(id,flag,code,expand7,bm_id,expand5,expand10) values"
              "(101,4,'A#101','A栋',1,3000,1)");
    db().exec("insert into client_into(id,fw_id,fw_code,zkhname,istrue) values"
              "(1,101,'A#101','张三',1)");
    ScriptedFileDialogs files;
    QStringList opened;
    TfrmFw::Openers openers;
    openers.details = [&](const RoomContext& room, const QString& tenant) {
        opened << room.code << tenant;
    };
    TfrmFw rooms(*dm, prompt, files, nullptr, openers);
    rooms.show();
    grid(rooms).selectSourceRow(0);
    rooms.findChild<QAction*>("actDetails")->trigger();
    EXPECT_EQ(opened, QStringList({"A#101", "张三"}));
    // Without expand25 the details action is refused, and the opener is not called again, so
    // opened keeps its two entries.
    dm->session().rights.remove("expand25");
    rooms.findChild<QAction*>("actDetails")->trigger();
    EXPECT_EQ(prompt.lastText(), "你没有对帐审核权力，不能进行操作！");
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(JournalWindowTest, ARoomsYearEndsTodayAndStartsOnTheSameDayBefore) {
    // The day before 2024-02-29 a year earlier does not exist, so the result falls back to
    // 2023-02-28.
    EXPECT_EQ(TfrmStat_mx::yearBefore(QDate(2024, 2, 29)), QDate(2023, 2, 28));
    EXPECT_EQ(TfrmStat_mx::yearBefore(QDate(2021, 3, 5)), QDate(2020, 3, 5));
}

} // namespace
