/*
 * Tests tenancy::reserveRoom on the CheckinFixture database. A reservation becomes a baseinfo row
 * with flag 29, numbered from a Djd sequence, and it marks the room's tp without setting expand10.
 * Every refusal, whether for a missing right, a blank name or a deposit that is not a number, must
 * leave the table digests unchanged, and expectAtomic covers a failure during the write. The last
 * test runs a normal check-in on the reserved room to show that confirm clears the mark.
 */
#include "checkin.h"
#include "checkin_fixture.h"
#include "fault_injection.h"
#include "guards.h"
#include "reservation.h"

namespace {

struct ReservationTest : CheckinFixture {
    tenancy::Reservation request() {
        tenancy::Reservation r;
        r.roomId = kRoom;
        r.roomCode = "A#101";
        r.office = "东区";
        // Spaces around the name are trimmed before it is stored.
        r.name = " 赵六 ";
        r.phone = "13800001111";
        r.deposit = "500";
        r.date = QDate(2024, 4, 20);
        r.memo = "下月初入住";
        return r;
    }
};

} // namespace

TEST_F(ReservationTest, WritesTheReservationAndMarksTheRoom) {
    ASSERT_TRUE(tenancy::reserveRoom(*db, session, request()).ok);
    const Row r = *db->selectOne("select * from baseinfo where flag=29");
    EXPECT_EQ(r.text("name"), "赵六");
    EXPECT_DOUBLE_EQ(r.number("expand12"), 500);
    EXPECT_EQ(r.text("expand1"), "13800001111");
    EXPECT_EQ(r.date("expand9"), QDate(2024, 4, 20));
    EXPECT_EQ(r.text("expand20"), "下月初入住");
    EXPECT_EQ(r.integer("bm_id"), kRoom);
    EXPECT_EQ(r.text("code"), "A#101");
    EXPECT_EQ(r.text("expand30"), "东区");
    EXPECT_EQ(r.text("zdb"), "张会计");
    EXPECT_EQ(r.text("dj_h"), "Djd0000001");
    // The mark joins a fixed prefix, the trimmed name and the phone.
    EXPECT_EQ(room(kRoom).text("tp"), "定房赵六13800001111");
    EXPECT_FALSE(room(kRoom).boolean("expand10")) << "a reservation does not let the room";

    // A let room can be reserved too; the next number follows.
    db->exec("update baseinfo set expand10=1 where id=102");
    auto other = request();
    other.roomId = kOtherRoom;
    other.deposit = "";
    ASSERT_TRUE(tenancy::reserveRoom(*db, session, other).ok);
    EXPECT_EQ(db->scalar("select dj_h from baseinfo where flag=29 and bm_id=102").toString(),
              "Djd0000002");
}

TEST_F(ReservationTest, RefusalsWriteNothing) {
    Session clerk = session;
    clerk.rights.remove("expand17");
    const auto before = tableDigests(*db);
    // Each case changes one field of a valid request and gives the session and the exact refusal
    // text.
    const struct {
        std::function<void(tenancy::Reservation&)> change;
        const Session* who;
        QString message;
    } cases[] = {
        {[](tenancy::Reservation&) {}, &clerk, guards::kNoDataRight},
        {[](tenancy::Reservation& r) { r.name = "  "; }, &session, tenancy::kNoReserver},
        {[](tenancy::Reservation& r) { r.deposit = "500); delete from baseinfo; --"; }, &session,
         guards::kNotANumber},
        {[](tenancy::Reservation& r) { r.deposit = "五百"; }, &session, guards::kNotANumber},
    };
    for (const auto& c : cases) {
        tenancy::Reservation r = request();
        c.change(r);
        EXPECT_EQ(tenancy::reserveRoom(*db, *c.who, r).message, c.message);
    }
    EXPECT_EQ(tableDigests(*db), before);
    // mayReserve passes without expand17 and fails once isby30 is gone, so the reservation right
    // is checked apart from the data right that reserveRoom demands.
    EXPECT_EQ(tenancy::mayReserve(clerk).ok, true);
    clerk.rights.remove("isby30");
    EXPECT_EQ(tenancy::mayReserve(clerk).message, tenancy::kNoReservationRight);
}

TEST_F(ReservationTest, ReservationIsAllOrNothing) {
    // The reservation must run at least three statements under the check.
    EXPECT_GE(expectAtomic(*db, [&] { return tenancy::reserveRoom(*db, session, request()).ok; }),
              3);
}

TEST_F(ReservationTest, CheckinClearsTheMark) {
    ASSERT_TRUE(tenancy::reserveRoom(*db, session, request()).ok);
    tenancy::Checkin checkin(*db, settings, session, clock);
    QVariantMap t = checkin.open(kRoom);
    pickClient(t);
    ASSERT_TRUE(checkin.confirm(t).ok);
    EXPECT_EQ(room(kRoom).text("tp"), "");
}
