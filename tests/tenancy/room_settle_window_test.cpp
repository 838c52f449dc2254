/*
 * Tests the room list's settle and supplementary-fee actions. SetUp adds vacant room 102 and
 * checks client 201 into room 101 through tenancy::Checkin, using the window module's settings and
 * session. readAndCollectLater nests two whenShown handlers: it fills and confirms the meter
 * dialog, then rejects the collection window that follows and sets a flag showing that it
 * appeared.
 */
#include "checkin.h"
#include "collection_window.h"
#include "tenancy_window_fixture.h"

namespace {

// 张三 lives in A#101 from 2021-03-05 (the fixture's today), paid up to the
// month's end; A#102 is vacant.
struct RoomSettleWindowTest : TenancyWindowTest {
    void SetUp() override {
        TenancyWindowTest::SetUp();
        db().exec("insert into baseinfo(id,flag,code,expand7,bm_id,expand5) values"
                  "(102,4,'A#102','A栋',2,2000)");
        tenancy::Checkin c(db(), dm->settings(), dm->session(), clock);
        QVariantMap t = c.open(101);
        t["kh_id"] = 201;
        t["zkhname"] = "张三";
        ASSERT_TRUE(c.confirm(t).ok);
    }
    // Types the electricity reading into the meter dialog, confirms it and
    // closes the collection window that follows.
    void readAndCollectLater(const QString& electricity, bool* collectionShown) {
        // The inner handler is registered before btnOk is clicked because the collection window
        // opens from that click.
        whenShown<QDialog>([=](QDialog& meters) {
            // A failed ASSERT here returns only from the lambda, which skips the typing.
            ASSERT_EQ(meters.objectName(), "Tfrm_kd");
            type(meters, "current_df", electricity);
            whenShown<TfrmSf>([=](TfrmSf& collection) {
                *collectionShown = true;
                collection.reject();
            });
            click(meters, "btnOk");
        });
    }
};

} // namespace

TEST_F(RoomSettleWindowTest, SettlingARoomMakesItsBillThenOpensTheCollection) {
    auto rooms = openRooms();
    bool collection = false;
    readAndCollectLater("120", &collection);
    trigger(*rooms, "actSettle");
    EXPECT_TRUE(collection);
    EXPECT_EQ(count("select count(*) from cb where fw_id=101 and isover=0 and df=120"), 1);

    // Settling again replaces the unfinished bill of the month.
    collection = false;
    readAndCollectLater("150", &collection);
    trigger(*rooms, "actSettle");
    EXPECT_TRUE(collection);
    // One row with df 150 remains, so the second settle replaced the unfinished bill rather than
    // adding one.
    EXPECT_EQ(count("select count(*) from cb where fw_id=101"), 1);
    EXPECT_EQ(count("select count(*) from cb where fw_id=101 and df=150"), 1);
}

TEST_F(RoomSettleWindowTest, VacantRoomsAndMissingRightsAreRefused) {
    auto rooms = openRooms();
    grid(*rooms).selectSourceRow(1);
    trigger(*rooms, "actSettle");
    EXPECT_EQ(prompt.lastText(), "A#102房号还没出租，不能结算租金水电费用，请核对！");
    trigger(*rooms, "actSupplementaryFee");
    EXPECT_EQ(prompt.lastText(), "A#102房号还没出租，不能补交费用，请核对！");
    // Without isby28 even the let room 101 is refused; none of the refusals wrote a cb or bfy row.
    dm->session().rights.remove("isby28");
    grid(*rooms).selectSourceRow(0);
    trigger(*rooms, "actSupplementaryFee");
    EXPECT_EQ(prompt.lastText(), "你没有中途补交费用权力，不能进行操作！");
    EXPECT_EQ(count("select count(*) from cb"), 0);
    EXPECT_EQ(count("select count(*) from bfy"), 0);
}
