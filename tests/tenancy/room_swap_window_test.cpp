/*
 * Drives the TfrmHf1 swap window from the room list's actSwapRoom action. SetUp adds rooms 102 and
 * 103, then checks client 201 into 101 and client 202 into 103, so one target is free and one is
 * taken. pickRoom queues a script for the TfrmSel_fw picker that searches for a code and chooses
 * it, so each call must come before the btnChooseRoom click that opens the picker.
 */
#include "checkin.h"
#include "room_selection_window.h"
#include "room_swap_window.h"
#include "tenancy_window_fixture.h"

namespace {

// 张三 lives in A#101; A#102 is vacant, A#103 let to 李四.
struct RoomSwapWindowTest : TenancyWindowTest {
    void SetUp() override {
        TenancyWindowTest::SetUp();
        db().exec("insert into baseinfo(id,flag,code,expand7,bm_id,expand5,yskye) values"
                  "(102,4,'A#102','A栋',2,2000,0),(103,4,'A#103','A栋',3,2000,0)");
        checkIn(101, 201);
        checkIn(103, 202);
    }
    void checkIn(qint64 room, qint64 client) {
        tenancy::Checkin c(db(), dm->settings(), dm->session(), clock);
        QVariantMap t = c.open(room);
        t["kh_id"] = client;
        t["zkhname"] = client == 201 ? "张三" : "李四";
        ASSERT_TRUE(c.confirm(t).ok);
    }
    // Picks the room with the code in the room selection form.
    static void pickRoom(const QString& code) {
        // code is captured by value because the handler runs after pickRoom has returned.
        whenShown<TfrmSel_fw>([code](TfrmSel_fw& picker) {
            type(picker, "searchRoom", code);
            click(picker, "btnSearch");
            click(picker, "btnChoose");
        });
    }
};

} // namespace

TEST_F(RoomSwapWindowTest, RoomMenuMovesTheTenant) {
    auto rooms = openRooms();
    whenShown<TfrmHf1>([&](TfrmHf1& w) {
        EXPECT_EQ(w.windowTitle(), "平行换房处理");
        EXPECT_EQ(text(w, "oldRoom"), "A#101");
        EXPECT_EQ(text(w, "tenant"), "张三");
        click(w, "btnSwap");
        EXPECT_EQ(prompt.lastText(), "房号不能为空!");
        pickRoom("A#103");
        click(w, "btnChooseRoom");
        // A taken room is refused and newRoom stays blank.
        EXPECT_EQ(prompt.lastText(), "该房间已经有人住，请选择其他房间！");
        EXPECT_EQ(text(w, "newRoom"), "");
        pickRoom("A#102");
        click(w, "btnChooseRoom");
        EXPECT_EQ(text(w, "newRoom"), "A#102");
        // The df typed here reaches the new tenancy row.
        type(w, "df", "1234");
        click(w, "btnSwap");
    });
    trigger(*rooms, "actSwapRoom");
    EXPECT_EQ(count("select count(*) from client_into where istrue=1 and fw_id=102 and "
                    "kh_id=201 and df=1234"),
              1);
    EXPECT_EQ(count("select count(*) from baseinfo where id=101 and expand10=0"), 1);
    EXPECT_EQ(count("select count(*) from tf where fw_id=101"), 1);
}

TEST_F(RoomSwapWindowTest, RoomMenuRefusesAVacantRoom) {
    auto rooms = openRooms();
    // Row 1 is the vacant 102, refused with the same text RoomSwap::open gives.
    grid(*rooms).selectSourceRow(1);
    trigger(*rooms, "actSwapRoom");
    EXPECT_EQ(prompt.lastText(), "A#102还没出租，请核对!");
}
