/*
 * Opens Tfrm_df from the room list's actReserve action; whenShown queues the dialog script before
 * trigger, and the script checks the defaults, the blank-name refusal and a completed reservation.
 */
#include "date_edit.h"
#include "reservation_window.h"
#include "tenancy_window_fixture.h"

#include <QPlainTextEdit>

using ReservationWindowTest = TenancyWindowTest;

TEST_F(ReservationWindowTest, RoomMenuReservesTheRoom) {
    auto rooms = openRooms();
    QString shown;
    whenShown<Tfrm_df>([&](Tfrm_df& w) {
        EXPECT_EQ(w.windowTitle(), "订房登记");
        shown = text(w, "roomCode");
        EXPECT_EQ(text(w, "deposit"), "0");
        EXPECT_EQ(find<DateEdit>(w, "date")->value(), QDate(2021, 3, 5));
        click(w, "btnConfirm");
        EXPECT_EQ(prompt.lastText(), "定房人不能为空！");
        type(w, "name", "赵六");
        type(w, "phone", "138");
        type(w, "deposit", "300");
        click(w, "btnConfirm");
    });
    trigger(*rooms, "actReserve");
    // shown was filled by the callback while trigger ran.
    EXPECT_EQ(shown, "A#101");
    EXPECT_EQ(db().scalar("select tp from baseinfo where id=101").toString(), "定房赵六138");
    EXPECT_DOUBLE_EQ(db().scalar("select expand12 from baseinfo where flag=29").toDouble(), 300);

    // Without isby30 the action only prompts, so the flag-29 count stays at one.
    dm->session().rights.remove("isby30");
    trigger(*rooms, "actReserve");
    EXPECT_EQ(prompt.lastText(), "你没有订房权力，不能进行操作！");
    EXPECT_EQ(count("select count(*) from baseinfo where flag=29"), 1);
}
