/*
 * Drives the monthly meter-reading window TfrmOperation against seeded rooms, tenancies and bills,
 * and checks what each action writes to cb and log1. Helpers script the modal room picker and
 * select grid rows by room code. They type meter readings and press the window's buttons. The
 * tests cover new readings, edits that move a bill to another month, and refusals. They also cover
 * locking by operator, the live amount panel, and list filters. The last part opens batch reading
 * through the main window's dispatcher, and RoomMenu then drives the room window's menu actions.
 */
#include "baseinfo_window.h"
#include "batch_reading_window.h"
#include "building_strip.h"
#include "date_edit.h"
#include "dispatcher.h"
#include "function_codes.h"
#include "gui_test.h"
#include "main_window.h"
#include "operation_window.h"
#include "room_selection_window.h"
#include "room_window.h"
#include "scripted_file_dialogs.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// A栋#101 is let to 张三 (monthly, payday 5, since 2021-01-05, electricity
// read 300 at check-in, price 1.5) and paid up to 2021-02-05; B栋#201 is let
// to 李四 and has an unpaid March bill locked by 李主管.
struct OperationWindow : GuiTest {
    // Passed to every window that is built; the script itself is never changed here.
    ScriptedFileDialogs files;

    void SetUp() override {
        GuiTest::SetUp();
        // The rows with flag 16 carry the building codes A栋 and B栋, which match the rooms'
        // expand7/expand30 and the building strip's choice.
        db().exec("insert into baseinfo(id,flag,code,expand4) values(90,16,'A栋','A栋'),"
                  "(91,16,'B栋','B栋')");
        // expand5 becomes the bill's rent fwzj and z3 is the electricity price (50 units × 1.5 =
        // 75). zjyxq is the paid-up date that sets the month a new reading is for.
        db().exec("insert into baseinfo(id,flag,code,expand7,expand30,expand5,z3,zjyxq,yskye,"
                  "expand10) values"
                  "(100,4,'A栋#101','A栋','A栋',1000,1.5,'2021-02-05',0,1),"
                  "(101,4,'B栋#201','B栋','B栋',2000,0,'2021-03-05',0,1)");
        db().exec("insert into baseinfo(id,flag,code,name) values(110,2,'110','张三'),"
                  "(111,2,'111','李四')");
        // jzlx is the payment cycle, jfdate the payday, and df the check-in electricity reading
        // that the first bill uses as upydl (300).
        db().exec("insert into client_into(id,fw_id,kh_id,zkhname,jzlx,jfdate,startdate,df,"
                  "cs_cb_date,istrue) values"
                  "(1,100,110,'张三','月交租',5,'2021-01-05',300,'2021-01-05',1),"
                  "(2,101,111,'李四','月交租',5,'2021-01-05',0,'2021-01-05',1)");
        // The only seeded bill: B栋#201, unpaid (isover 0), for 202103, and locked by 李主管 through
        // cb_jsr.
        db().exec("insert into cb(id,dj_h,fw_id,fw_code,glc,lxr,cb_year,cb_month,thismonth,"
                  "fwzj,zj,ysje,ssje,isover,istrue,cb_jsr) values"
                  "(2,'Sfd0000002',101,'B栋#201','B栋','李四','2021','03','202103',2000,2000,"
                  "2000,2000,0,1,'李主管')");
    }
    // Registers the picker script before the click on btnPick opens the picker modally;
    // registering afterwards would leave the modal dialog waiting.
    static void pickRoom(const QString& code) {
        whenShown<TfrmSel_fw>([code](TfrmSel_fw& picker) {
            type(picker, "searchRoom", code);
            click(picker, "btnSearch");
            click(picker, "btnChoose");
        });
    }
    static void selectRoom(TfrmOperation& w, const QString& room) {
        // Column 1 of the grid holds room codes. indexOf returns -1 for a missing room, which the
        // assertion reports with the room's name.
        const int row = static_cast<int>(column(w, 1).indexOf(room));
        ASSERT_GE(row, 0) << room.toStdString();
        grid(w).selectSourceRow(row);
    }
    // A new reading of A栋#101 with the electricity meter at 350.
    void readRoom101(TfrmOperation& w) {
        click(w, "btnAdd");
        pickRoom("A栋#101");
        click(w, "btnPick");
        type(w, "current_df", "350");
        click(w, "btnSave");
    }
};

TEST_F(OperationWindow, OpensFromItsFunctionCode) {
    TfrmMain main(*dm, prompt);
    QStringList seen;
    // Records the title and the listed rooms, then closes the window so dispatch returns.
    whenShown<TfrmOperation>([&](TfrmOperation& w) { seen << w.windowTitle() << column(w, 1); },
                             Then::Close);
    main.dispatcher().dispatch("act_sf_cb");
    // Only B栋#201 is listed, because A栋#101 has no bill yet.
    EXPECT_EQ(seen, QStringList({"每月抄表", "B栋#201"}));
}

TEST_F(OperationWindow, NewReadingOfAPickedRoomSavesTheBill) {
    TfrmOperation w(*dm, prompt, files);
    readRoom101(w);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
    // Read for the month the rent is paid up to, not today's.
    const auto bill =
        db().selectOne("select * from cb where fw_id=100 and isover=0 and istrue=1", {});
    ASSERT_TRUE(bill);
    // Paid up to 2021-02-05, so the reading is for 202102 even though today's month is 3.
    EXPECT_EQ(bill->text("thismonth"), "202102");
    EXPECT_EQ(bill->text("lxr"), "张三");
    // 350 - 300 = 50 units at 1.5 gives 75, and 1000 rent + 75 = 1075.
    EXPECT_DOUBLE_EQ(bill->number("upydl"), 300);
    EXPECT_DOUBLE_EQ(bill->number("ydl"), 50);
    EXPECT_DOUBLE_EQ(bill->number("ydfy"), 75);
    EXPECT_DOUBLE_EQ(bill->number("fwzj"), 1000);
    EXPECT_DOUBLE_EQ(bill->number("ysje"), 1075);
    // Read on payday 5 of February. The next rent period starts the day after and is paid up one
    // monthly cycle later, on 2021-03-05.
    EXPECT_EQ(bill->date("cbdatetime"), QDate(2021, 2, 5));
    EXPECT_EQ(bill->date("cb_update"), QDate(2021, 2, 6));
    EXPECT_EQ(bill->date("zjyxq"), QDate(2021, 3, 5));
    // The bill records the session's operator, here system.
    EXPECT_EQ(bill->text("oprman_cb"), "system");
    EXPECT_TRUE(bill->text("dj_h").startsWith("Sfd"));
    // Back to browsing on the new bill.
    EXPECT_EQ(grid(w).rowCount(), 2);
    EXPECT_TRUE(find<QPushButton>(w, "btnAdd")->isEnabled());
    EXPECT_FALSE(find<QPushButton>(w, "btnSave")->isEnabled());
    EXPECT_EQ(find<QLineEdit>(w, "field_fw_code")->text(), "A栋#101");
    // Each saved reading writes exactly one log1 row.
    EXPECT_EQ(count("select count(*) from log1"), 1);
}

TEST_F(OperationWindow, ChangingTheMonthWhileAddingPrefillsAgain) {
    TfrmOperation w(*dm, prompt, files);
    click(w, "btnAdd");
    EXPECT_EQ(find<QSpinBox>(w, "cb_month")->value(), 3); // today's month
    pickRoom("A栋#101");
    click(w, "btnPick");
    EXPECT_EQ(find<QSpinBox>(w, "cb_month")->value(), 2);
    // Picking the room moves the month to 2 and dates the reading on payday 5. Changing the month
    // to 4 dates it 2021-04-05.
    EXPECT_EQ(find<QLineEdit>(w, "field_cb_update")->text(), "2021-02-05");
    find<QSpinBox>(w, "cb_month")->setValue(4);
    EXPECT_EQ(find<QLineEdit>(w, "field_cb_update")->text(), "2021-04-05");
    EXPECT_EQ(find<QLineEdit>(w, "previous_df")->text(), "300");

    // A tenancy without a cycle empties the room again.
    db().exec("update client_into set jzlx='' where id=1");
    // Prefilling for the new month finds the empty cycle, shows the message and clears the room,
    // so the following save is refused with 请选择房号.
    find<QSpinBox>(w, "cb_month")->setValue(5);
    EXPECT_EQ(prompt.lastText(), "客户入住的地方存在没有设置[收费类型]的记录,"
                                 "请先在客户入住功能里进行纠正,再进行处理!");
    EXPECT_EQ(find<QLineEdit>(w, "field_fw_code")->text(), "");
    prompt.clear();
    click(w, "btnSave");
    EXPECT_EQ(prompt.texts(), QStringList{"请选择房号!"});
    EXPECT_EQ(count("select count(*) from cb"), 1);
}

TEST_F(OperationWindow, RefusedSavesWriteNothing) {
    // The February reading was taken and paid already.
    db().exec("insert into cb(id,fw_id,fw_code,thismonth,isover,istrue) values"
              "(1,100,'A栋#101','202102',1,1)");
    TfrmOperation w(*dm, prompt, files);
    readRoom101(w);
    EXPECT_EQ(prompt.texts(), QStringList{"一个房号,一个月只能抄表一次，"
                                          "如果是退房，请在退房的地方输入抄表刻度！"});
    EXPECT_EQ(count("select count(*) from cb"), 2);
    EXPECT_EQ(count("select count(*) from log1"), 0);
    // The reading stays open for correction.
    EXPECT_TRUE(find<QPushButton>(w, "btnSave")->isEnabled());

    // A month before the tenancy began.
    prompt.clear();
    // February 2020 comes before the tenancy's start month, January 2021.
    find<QSpinBox>(w, "cb_year")->setValue(2020);
    click(w, "btnSave");
    EXPECT_EQ(prompt.texts(), QStringList{"抄表月份不能小于入住开始月份!"});

    // Without the data right.
    click(w, "btnCancel");
    // Without the expand17 right the whole reading is refused at save, and cb still holds the two
    // earlier rows.
    dm->session().rights.remove("expand17");
    prompt.clear();
    readRoom101(w);
    EXPECT_EQ(prompt.texts(), QStringList{"你没数据操作权力，不能操作数据！"});
    EXPECT_EQ(count("select count(*) from cb"), 2);
}

TEST_F(OperationWindow, ALockedReadingBelongsToTheOperatorWhoLockedIt) {
    // Bill 3 has no cb_jsr, so it starts unlocked.
    db().exec("insert into cb(id,dj_h,fw_id,fw_code,lxr,cb_year,cb_month,thismonth,isover,"
              "istrue,df,upydl) values(3,'Sfd0000003',100,'A栋#101','张三','2021','02',"
              "'202102',0,1,300,300)");
    TfrmOperation w(*dm, prompt, files);
    selectRoom(w, "B栋#201");
    click(w, "btnEdit");
    // Edit and delete of B栋#201 are both refused because another operator locked it. Save stays
    // disabled, so no edit began.
    click(w, "btnDelete");
    EXPECT_EQ(prompt.texts(), QStringList({"该数据已经加锁，你没有权力操作数据!",
                                           "该抄表数据已经加锁，你没有权力删除数据!"}));
    EXPECT_FALSE(find<QPushButton>(w, "btnSave")->isEnabled());

    // system locks what is not locked yet; 李主管's lock stays his.
    prompt.clear();
    // The queued answer confirms the lock question that the next click asks.
    prompt.queueAnswer(true);
    click(w, "btnLock");
    EXPECT_EQ(prompt.texts(), QStringList({"确定要进行全部抄表数据的加锁吗?", "加锁成功！"}));
    // Locking writes the current operator only into bills with no lock yet. Bill 2 keeps 李主管.
    EXPECT_EQ(count("select count(*) from cb where id=3 and cb_jsr='system'"), 1);
    EXPECT_EQ(count("select count(*) from cb where id=2 and cb_jsr='李主管'"), 1);

    // 李主管 may edit his bill and not the one system locked.
    dm->session().operatorName = "李主管";
    prompt.clear();
    selectRoom(w, "A栋#101");
    click(w, "btnEdit");
    EXPECT_EQ(prompt.texts(), QStringList{"该数据已经加锁，你没有权力操作数据!"});
    selectRoom(w, "B栋#201");
    click(w, "btnEdit");
    EXPECT_TRUE(find<QPushButton>(w, "btnSave")->isEnabled());
    // During an edit the room can no longer be picked, only the readings changed.
    EXPECT_FALSE(find<QPushButton>(w, "btnPick")->isEnabled());
    click(w, "btnCancel");

    prompt.clear();
    // The delete asks for confirmation first, and the queued yes lets it remove bill 2.
    prompt.queueAnswer(true);
    click(w, "btnDelete");
    EXPECT_EQ(prompt.texts(), QStringList{"是否要删除该抄表信息"});
    EXPECT_EQ(count("select count(*) from cb where id=2"), 0);
}

TEST_F(OperationWindow, EditingReadsAgainAndShowsTheReplacedMetersUsage) {
    TfrmOperation w(*dm, prompt, files);
    readRoom101(w);
    selectRoom(w, "A栋#101");
    click(w, "btnEdit");
    auto* usage = find<QLineEdit>(w, "usage_df");
    // The usage field of a meter stays hidden until that meter is marked as replaced.
    EXPECT_TRUE(usage->isHidden());
    find<QAbstractButton>(w, "replaced_df")->click();
    EXPECT_FALSE(usage->isHidden());
    type(w, "usage_df", "20");
    click(w, "btnSave");
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
    // The typed usage 20 replaces the reading difference: 20 × 1.5 = 30, and isdb marks the
    // replaced electricity meter.
    EXPECT_EQ(count("select count(*) from cb where fw_id=100 and ydl=20 and ydfy=30 and isdb=1"),
              1);
    EXPECT_TRUE(usage->isHidden());
}

TEST_F(OperationWindow, ListsByRoomClientAndBuilding) {
    db().exec("insert into cb(id,fw_id,fw_code,glc,lxr,thismonth,isover,istrue) values"
              "(3,100,'A栋#101','A栋','张三','202102',0,1),"
              "(4,100,'A栋#101','A栋','张三','202101',1,1)");
    TfrmOperation w(*dm, prompt, files);
    // Bills 2 and 3 are listed; bill 4 has isover 1.
    EXPECT_EQ(grid(w).rowCount(), 2); // the paid bill is not listed
    type(w, "searchClient", "张");
    click(w, "btnSearch");
    EXPECT_EQ(column(w, 1), QStringList{"A栋#101"});
    // The texts match literally.
    type(w, "searchClient", "%");
    click(w, "btnSearch");
    EXPECT_EQ(grid(w).rowCount(), 0);
    // btnAll drops the search and lists every unpaid bill again.
    click(w, "btnAll");
    EXPECT_EQ(grid(w).rowCount(), 2);
    // Choosing a building lists only bills whose room is in it.
    find<BuildingStrip>(w, "buildingStrip")->buildingChosen("B栋");
    EXPECT_EQ(column(w, 1), QStringList{"B栋#201"});
}

TEST_F(OperationWindow, NoticesNeedABillAndTheBatchIsABrowseButton) {
    db().exec("delete from cb");
    TfrmOperation w(*dm, prompt, files);
    click(w, "btnNotice");
    EXPECT_EQ(prompt.texts(), QStringList{"没有数据打印"});
    // The batch button works only while browsing, so it is disabled while a reading is being added
    // and enabled again on cancel.
    auto* batch = find<QPushButton>(w, "btnNotices");
    EXPECT_TRUE(batch->isEnabled());
    click(w, "btnAdd");
    EXPECT_FALSE(batch->isEnabled());
    click(w, "btnCancel");
    EXPECT_TRUE(batch->isEnabled());
}

TEST_F(OperationWindow, BatchReadingOpensFromTheWindowUnderItsOwnFunction) {
    TfrmMain main(*dm, prompt);
    QStringList seen;
    const auto openBatch = [&](const std::function<void(TfrmOperation&)>& trigger) {
        // Runs while the operation window is the active modal widget opened by dispatch.
        auto* w = qobject_cast<TfrmOperation*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        // Records the batch window's title and the session's function code and title while it is
        // open, then closes it.
        whenShown<TfrmOperation2>([&](TfrmOperation2& batch) {
            seen << batch.windowTitle() << QString::number(dm->session().functionCode)
                 << dm->session().functionTitle;
            batch.close();
        });
        trigger(*w);
        // Recorded after the batch window closes, so it shows whether the operation window's own
        // function came back.
        seen << QString::number(dm->session().functionCode) << dm->session().functionTitle;
    };
    // dispatch blocks in the operation window's modal loop, so the script is queued to run inside
    // it. It ends by closing the window so dispatch returns.
    QTimer::singleShot(0, [&] {
        openBatch([](TfrmOperation& w) { click(w, "btnBatchReading"); });
        openBatch([](TfrmOperation& w) {
            w.findChild<QAction*>(QStringLiteral("actBatchReading"))->trigger();
        });
        QApplication::activeModalWidget()->close();
    });
    main.dispatcher().dispatch("act_sf_cb");
    // While the batch window is open the session is function 9, 批量抄表. Afterwards it is 27, 每月抄表
    // again. The button and the action each give this once.
    const QStringList once = {"批量抄表处理", "9", "批量抄表", "27", "每月抄表"};
    EXPECT_EQ(seen, once + once);

    // Without the main window nothing opens it.
    TfrmOperation alone(*dm, prompt, files);
    // A window built without the main window cannot open the batch function and shows the supplier
    // message instead.
    click(alone, "btnBatchReading");
    EXPECT_EQ(prompt.texts(), QStringList{"没有该功能,请于供应商联系!"});
}

TEST_F(OperationWindow, ThePanelShowsTheTenantAndTheBillAsReadingsAreTyped) {
    TfrmOperation w(*dm, prompt, files);
    const auto amounts = [&w] {
        QStringList shown;
        for (const char* name : {"amount_rent", "amount_fees", "amount_utilities",
                                 "amount_previousBalance", "amount_total"})
            shown << find<QLineEdit>(w, name)->text();
        return shown;
    };
    // The unpaid bill in view shows its own amounts.
    EXPECT_EQ(amounts(), QStringList({"2000.00", "0.00", "0.00", "0.00", "2000.00"}));

    click(w, "btnAdd");
    EXPECT_EQ(amounts(), QStringList({"", "", "", "", ""}));
    pickRoom("A栋#101");
    click(w, "btnPick");
    EXPECT_EQ(find<QLineEdit>(w, "field_lxr")->text(), "张三");
    EXPECT_EQ(amounts(), QStringList({"1000.00", "0.00", "0.00", "0.00", "1000.00"}));
    type(w, "current_df", "350");
    // 350 - 300 = 50 units × 1.5 = 75 in utilities, so the total is 1075.
    EXPECT_EQ(amounts(), QStringList({"1000.00", "0.00", "75.00", "0.00", "1075.00"}));
    // A reading below the previous one gives no bill yet.
    type(w, "current_df", "200");
    EXPECT_EQ(amounts(), QStringList({"", "", "", "", ""}));
    type(w, "current_df", "400");
    // 400 - 300 = 100 units × 1.5 = 150, so the total is 1150.
    EXPECT_EQ(amounts().last(), "1150.00");
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(count("select count(*) from cb"), 1); // nothing written while typing

    click(w, "btnSave");
    EXPECT_DOUBLE_EQ(db().scalar("select zj from cb where fw_id=100").toDouble(), 1150);
    EXPECT_EQ(amounts().last(), "1150.00");
}

TEST_F(OperationWindow, AnEditedReadingMovesToAnotherMonthPrefilledForIt) {
    TfrmOperation w(*dm, prompt, files);
    readRoom101(w);
    const qint64 id = db().scalar("select id from cb where fw_id=100").toLongLong();
    selectRoom(w, "A栋#101");
    click(w, "btnEdit");
    auto* month = find<QSpinBox>(w, "cb_month");
    EXPECT_TRUE(month->isEnabled());
    EXPECT_TRUE(find<QSpinBox>(w, "cb_year")->isEnabled());
    EXPECT_EQ(find<QLineEdit>(w, "current_df")->text(), "350");

    // Moving the bill to March dates it 2021-03-05. The room has no other bill, so previous stays
    // the check-in 300 and current is prefilled to it.
    month->setValue(3);
    EXPECT_EQ(find<QLineEdit>(w, "field_cb_update")->text(), "2021-03-05");
    EXPECT_EQ(find<QLineEdit>(w, "previous_df")->text(), "300");
    EXPECT_EQ(find<QLineEdit>(w, "current_df")->text(), "300");
    type(w, "current_df", "360");
    click(w, "btnSave");
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
    const auto bill = db().selectOne("select * from cb where fw_id=100");
    ASSERT_TRUE(bill);
    EXPECT_EQ(bill->integer("id"), id);
    EXPECT_EQ(bill->text("thismonth"), "202103");
    EXPECT_EQ(bill->text("cb_month"), "03");
    EXPECT_EQ(bill->date("cbdatetime"), QDate(2021, 3, 5));
    // 360 - 300 = 60 units × 1.5 = 90, so ysje is 1000 + 90. The bill keeps its id and no second
    // row appears.
    EXPECT_DOUBLE_EQ(bill->number("ydl"), 60);
    EXPECT_DOUBLE_EQ(bill->number("ysje"), 1090);
    EXPECT_EQ(count("select count(*) from cb where fw_id=100"), 1);

    // Back in its own month the bill shows its own readings again.
    selectRoom(w, "A栋#101");
    click(w, "btnEdit");
    month->setValue(4);
    // Leaving the bill's own month and coming back reloads its saved reading 360 instead of the
    // prefill.
    month->setValue(3);
    EXPECT_EQ(find<QLineEdit>(w, "current_df")->text(), "360");
    click(w, "btnCancel");

    // A month the room was read already, or before the tenancy, is refused.
    db().exec("insert into cb(id,fw_id,fw_code,thismonth,isover,istrue) values"
              "(9,100,'A栋#101','202104',1,1)");
    for (const auto& [year, monthOfYear, refusal] :
         {std::tuple{2021, 4,
                     "一个房号,一个月只能抄表一次，如果是退房，请在退房的地方输入抄表刻度！"},
          std::tuple{2020, 12, "抄表月份不能小于入住开始月份!"}}) {
        prompt.clear();
        selectRoom(w, "A栋#101");
        click(w, "btnEdit");
        find<QSpinBox>(w, "cb_year")->setValue(year);
        month->setValue(monthOfYear);
        click(w, "btnSave");
        EXPECT_EQ(prompt.lastText(), QString::fromUtf8(refusal));
        click(w, "btnCancel");
    }
    // After both refusals the bill is still for 202103.
    EXPECT_EQ(db().scalar("select thismonth from cb where id=?", {id}).toString(), "202103");
}

// The room menu's entries of the monthly cycle.
struct RoomMenu : OperationWindow {
    static void trigger(QWidget& w, const char* action) {
        // Finds the action by object name. A missing action is recorded as a failure without
        // stopping the test.
        if (auto* a = w.findChild<QAction*>(QLatin1String(action)))
            a->trigger();
        else
            ADD_FAILURE() << action;
    }
    static void selectRoom(TfrmFw& w, qint64 id) {
        // Selects rows in turn until the window's current id is the wanted room. If none matches,
        // the assertion fails.
        for (int r = 0; r < grid(w).rowCount() && w.currentId() != id; ++r)
            grid(w).selectSourceRow(r);
        ASSERT_EQ(w.currentId(), id);
    }
};

TEST_F(RoomMenu, SettlingShowsThePanelUntilItEnds) {
    TfrmFw::Openers openers;
    bool shownWhileSettling = false;
    TfrmFw* window = nullptr;
    // The injected settle opener checks the panel while settling runs. window is set only after
    // the room window is built, because the window itself receives these openers.
    openers.settle = [&](const RoomContext&) {
        shownWhileSettling = !find<QLabel>(*window, "settlingPanel")->isHidden();
    };
    TfrmFw w(*dm, prompt, files, nullptr, openers);
    window = &w;
    selectRoom(w, 100);
    auto* panel = find<QLabel>(w, "settlingPanel");
    EXPECT_EQ(panel->text(), "费用结算中，请等待......");
    EXPECT_TRUE(panel->isHidden());
    trigger(w, "actSettle");
    EXPECT_TRUE(shownWhileSettling);
    // The panel is hidden again once settling has returned.
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(RoomMenu, OffsettingAReservationDepositNeedsTheRightAndOpensTheRoomsReservations) {
    dm->session().functionCode = functions::Rooms;
    TfrmFw w(*dm, prompt, files);
    selectRoom(w, 100);
    // Without the isby30 right the deposit offset is refused before anything opens.
    dm->session().rights.remove("isby30");
    trigger(w, "actOffsetDeposit");
    EXPECT_EQ(prompt.texts(), QStringList{"你没有订房权力，不能进行操作！"});

    dm->session().rights.insert("isby30");
    QStringList seen;
    int code = 0;
    whenShown<TfrmBaseinfo>([&](TfrmBaseinfo& editor) {
        code = dm->session().functionCode;
        seen << find<QLineEdit>(editor, "searchRoom")->text()
             << find<QLineEdit>(editor, "searchName")->text()
             << find<DateEdit>(editor, "searchFrom")->value().toString(Qt::ISODate);
        editor.close();
    });
    trigger(w, "actOffsetDeposit");
    // The reservation editor opens under the Reservation function. Its search is prefilled with
    // the room, the tenant and the from date 2010-01-01.
    EXPECT_EQ(code, functions::Reservation);
    EXPECT_EQ(seen, QStringList({"A栋#101", "张三", "2010-01-01"}));
    // The room window's function code comes back once the editor closes.
    EXPECT_EQ(dm->session().functionCode, functions::Rooms);
}

} // namespace
