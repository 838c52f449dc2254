/*
 * Drives the check-in window TfrmRz through its widgets against a fixture database. It checks what
 * the window computes on screen and what it writes to client_into and baseinfo. Each test either
 * opens the window from the rooms window or builds it directly for room 101. Any dialog the window
 * opens is answered by a handler that whenShown registers before the click that shows that dialog.
 * Amounts are compared as formatted text on screen and read back from stored rows through db().
 */
#include "baseinfo_window.h"
#include "checkin_window.h"
#include "client_selection_window.h"
#include "date_edit.h"
#include "function_codes.h"
#include "tenancy_window_fixture.h"

#include <QComboBox>

using CheckinWindowTest = TenancyWindowTest;

TEST_F(CheckinWindowTest, RoomFormChecksAClientInAndShowsTheFirstCharge) {
    auto rooms = openRooms();
    QString firstCharge;
    QString due;
    // This handler runs only when btnCheckIn below shows the window, so the values it captures are
    // checked after that click.
    whenShown<TfrmRz>([&](TfrmRz& w) {
        EXPECT_EQ(w.windowTitle(), "客户入住登记");
        EXPECT_EQ(text(w, "roomCode"), "A#101");
        // 5 March with payday 0: 27 of March's 31 days at 3000.
        firstCharge = text(w, "yjfy");
        due = text(w, "ysje");
        whenShown<TfrmSel_client>([](TfrmSel_client& picker) {
            type(picker, "searchName", "李");
            click(picker, "btnSearch");
            click(picker, "btnChoose");
        });
        click(w, "btnChooseClient");
        EXPECT_EQ(text(w, "clientName"), "李四");
        type(w, "hj", "3000");
        leave(w, "hj");
        // Of the 3139.03 due, 3000 is paid, which leaves 139.03 outstanding; check-in also writes
        // that balance to the room row.
        EXPECT_EQ(text(w, "yskye"), "139.03");
        // Index 1 is stored below as sflx_type 32.
        find<QComboBox>(w, "sflx_type")->setCurrentIndex(1);
        click(w, "btnConfirm");
    });
    click(*rooms, "btnCheckIn");
    EXPECT_EQ(firstCharge, "2612.90");
    EXPECT_EQ(due, "3139.03");
    const Row t = *db().selectOne("select * from client_into");
    EXPECT_EQ(t.integer("kh_id"), 202);
    EXPECT_EQ(t.integer("sflx_type"), 32);
    EXPECT_DOUBLE_EQ(t.number("hj"), 3000);
    const Row room = *db().selectOne("select * from baseinfo where id=101");
    EXPECT_TRUE(room.boolean("expand10"));
    EXPECT_DOUBLE_EQ(room.number("yskye"), 139.03);
    EXPECT_EQ(room.date("zjyxq"), QDate(2021, 3, 31));
    EXPECT_EQ(room.date("zjyxq_ys"), QDate(2021, 3, 26)) << "receivable date refreshed";
}

TEST_F(CheckinWindowTest, TheRoomsDepositsAreInTheAmountDueFromTheStart) {
    // A room whose kept total was never brought in line with its deposits.
    db().exec("update baseinfo set expand4='0',yj1=3000,yj2=100 where id=101");
    RoomContext room;
    room.id = 101;
    TfrmRz w(*dm, prompt, room);
    w.show();
    EXPECT_EQ(text(w, "yj1"), "3000.00");
    EXPECT_EQ(text(w, "yj2"), "100.00");
    // 2612.90 rent and 26.13 fee for March's last 27 days, and the deposits.
    EXPECT_EQ(text(w, "ysje"), "5739.03");
    // With no amount typed, the paid total starts equal to the amount due, so the stored balance
    // below is 0.
    EXPECT_EQ(text(w, "hj"), "5739.03");
    whenShown<TfrmSel_client>([](TfrmSel_client& picker) {
        type(picker, "searchName", "李");
        click(picker, "btnSearch");
        click(picker, "btnChoose");
    });
    click(w, "btnChooseClient");
    click(w, "btnConfirm");
    ASSERT_EQ(count("select count(*) from client_into"), 1) << prompt.lastText().toStdString();
    const Row t = *db().selectOne("select sbyj,ysje,hj,yskye from client_into");
    // sbyj holds the two deposits together: 3000 + 100.
    EXPECT_DOUBLE_EQ(t.number("sbyj"), 3100);
    EXPECT_DOUBLE_EQ(t.number("ysje"), 5739.03);
    EXPECT_DOUBLE_EQ(t.number("hj"), 5739.03);
    EXPECT_DOUBLE_EQ(t.number("yskye"), 0);
}

TEST_F(CheckinWindowTest, BoxesLeftRecomputeAndRefuse) {
    dm->settings().login.fyxSf = true;
    RoomContext room;
    room.id = 101;
    TfrmRz w(*dm, prompt, room);
    w.show();
    // With fyxSf switched on, both panels still stay hidden.
    EXPECT_FALSE(find<QWidget>(w, "feePanel")->isVisible());
    EXPECT_FALSE(find<QWidget>(w, "escalationPreview")->isVisible());
    find<DateEdit>(w, "startdate")->setValue(QDate(2021, 3, 15));
    // The signal is emitted by hand so the window recomputes as if the user had finished editing
    // the date.
    emit find<DateEdit>(w, "startdate")->editingFinished();
    type(w, "jfdate", "00");
    leave(w, "jfdate");
    // A payday typed as 00 is normalised to 0, and with a start of 15 March the rent then runs to
    // 31 March.
    EXPECT_EQ(text(w, "jfdate"), "0");
    EXPECT_EQ(find<DateEdit>(w, "zjyxq_zx")->value(), QDate(2021, 3, 31));
    EXPECT_EQ(text(w, "rzds"), "0.00");

    auto* cycle = find<QComboBox>(w, "jzlx");
    cycle->setCurrentText("季度交租");
    // QComboBox sends activated only for a user's choice, not for setCurrentText, so it is emitted
    // here to trigger the recompute; a quarterly cycle from 15 March ends on 31 May.
    emit cycle->activated(cycle->currentIndex());
    EXPECT_EQ(find<DateEdit>(w, "zjyxq_zx")->value(), QDate(2021, 5, 31));

    type(w, "jfdate", "四");
    leave(w, "jfdate");
    EXPECT_EQ(prompt.lastText(), "输入不正确,请输入数值型!");

    type(w, "jfdate", "5");
    find<DateEdit>(w, "enddate")->setValue(QDate(2021, 3, 1));
    // The client is missing and the end date is before the start; the client message is the one
    // shown, and nothing is saved.
    click(w, "btnConfirm");
    EXPECT_EQ(prompt.lastText(), "客户名称不能为空!");
    EXPECT_EQ(count("select count(*) from client_into"), 0);
}

TEST_F(CheckinWindowTest, APaymentMethodAddedOnTheSpotComesBackChosen) {
    RoomContext room;
    room.id = 101;
    TfrmRz w(*dm, prompt, room);
    w.show();
    int code = 0;
    whenShown<TfrmBaseinfo>([&](TfrmBaseinfo& editor) {
        // Read while the editor is open: the window has set the session's function code to the
        // charge-type list before opening it.
        code = dm->session().functionCode;
        click(editor, "btnAdd");
        type(editor, "field_code", "信用卡");
        click(editor, "btnSave");
        editor.close();
    });
    click(w, "btnAddMethod");
    EXPECT_EQ(code, functions::ChargeTypes);
    auto* method = find<QComboBox>(w, "sflx_type");
    // After the editor closes the combo holds the two methods it had plus the new one, and the new
    // one is selected.
    EXPECT_EQ(method->count(), 3);
    EXPECT_EQ(method->currentText(), "信用卡");
    // No prompt of any kind may appear along the way.
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
}
