/*
 * Tests TfrmSel_fw, the room-picking dialog, on the shared window fixture. The fixture seeds two
 * building rows, three rooms and one current tenancy.
 */
#include "building_strip.h"
#include "room_selection_window.h"
#include "window_fixture.h"

namespace {

struct RoomSelectionWindowTest : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        db().exec("insert into baseinfo(id,flag,expand4) values(101,16,'A栋'),(102,16,'B栋')");
        db().exec("insert into baseinfo(id,flag,code,expand7,expand10,bm_id,expand30,yskye) "
                  "values(11,4,'A栋#101','A栋',1,1,'A栋',35.5),(12,4,'A栋#102','A栋',0,2,'A栋',0),"
                  "(13,4,'B栋#201','B栋',0,3,'B栋',0)");
        db().exec("insert into client_into(id,fw_id,fw_code,zkhname,istrue) "
                  "values(1,11,'A栋#101','王五',1)");
    }
};

} // namespace

TEST_F(RoomSelectionWindowTest, RentedOnlyListAndBuildingLinks) {
    // The third argument opens the dialog in rented-only mode, so only A栋#101 is listed. The B栋
    // link still lists the vacant B栋#201, and btnAll goes back to the rented-only list.
    TfrmSel_fw form(*dm, prompt, true);
    EXPECT_EQ(form.windowTitle(), "房屋选择窗体");
    EXPECT_EQ(column(form, 2), QStringList({"A栋#101"}));
    EXPECT_EQ(column(form, 4), QStringList({"王五"}));
    auto* strip = find<BuildingStrip>(form, "buildingStrip");
    emit strip->link("B栋")->clicked();
    EXPECT_EQ(column(form, 2), QStringList({"B栋#201"}));
    click(form, "btnAll");
    EXPECT_EQ(column(form, 2), QStringList({"A栋#101"}));
}

TEST_F(RoomSelectionWindowTest, ChoosingHandsBackTheRoomAndReturnHandsBackNothing) {
    TfrmSel_fw form(*dm, prompt);
    type(form, "searchClient", "王五");
    click(form, "btnSearch");
    ASSERT_EQ(grid(form).rowCount(), 1);
    click(form, "btnChoose");
    ASSERT_TRUE(form.chosen());
    EXPECT_EQ(form.chosen()->id, 11);
    EXPECT_EQ(form.chosen()->code, "A栋#101");
    // office comes from expand30, and yskye 35.5 becomes 3550 fen.
    EXPECT_EQ(form.chosen()->office, "A栋");
    EXPECT_EQ(form.chosen()->balance, Money::fromFen(3550));
    EXPECT_EQ(form.result(), QDialog::Accepted);

    TfrmSel_fw other(*dm, prompt);
    click(other, "btnBack");
    EXPECT_FALSE(other.chosen());
    EXPECT_EQ(other.result(), QDialog::Rejected);
}
