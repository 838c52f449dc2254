// A year of one tenancy per payment cycle, through the services a landlord
// uses: check-in, a meter reading every month, the collection (one month
// short by 100, one month over by 200), and the check-out. Every expected
// amount and date below was worked out by hand from the room's prices and the
// cycle rules, not taken from the program.
#include "checkin.h"
#include "checkout.h"
#include "clock.h"
#include "collection.h"
#include "database.h"
#include "session.h"
#include "settings.h"
#include "settlement.h"
#include "temp_data.h"

#include <gtest/gtest.h>

namespace {

// Fixed ids so that the inserts in addRoom, check-in and checkout refer to the same rows.
constexpr qint64 kRoom = 101;
constexpr qint64 kClient = 201;

// One month of the year: the readings typed and what the bill must say.
struct Month {
    const char* month;    // thismonth
    double cold;          // cold-water reading typed
    double electricity;   // electricity reading typed
    double rent;          // fwzj
    double fees;          // dsf + swf
    double coldCharge;    // lsfy (4.00 a unit)
    double powerCharge;   // ydfy (1.50 a unit)
    double carried;       // up_yskye
    double due;           // ysje
    double paid;          // what the tenant hands over
    const char* start;    // cb_update
    const char* until;    // zjyxq
    const char* utility;  // zjyxq_sd
    const char* receive;  // zjyxq_ys
    double typedRent = 0; // rent the clerk types into the bill before collecting
};

// The check-in terms of one test: the cycle, the contract dates and the prices put on the room.
struct Tenancy {
    const char* cycle;
    const char* start;
    const char* end;
    // Stored as the room's expand5: a monthly amount for the cycles based on months, and 80 a day
    // in ByTheDay.
    double dailyOrMonthlyRent;
    // fee1 and fee2 go into expand13 and expand14; a bill with fees shows their sum in dsf + swf,
    // 70 a month.
    double fee1;
    double fee2;
    double checkinDue;        // ysje at check-in (deposit 500 included)
    // Empty in ByTheDay, where check-in sets no paid-up date.
    const char* checkinUntil; // zjyxq_zx
};

class TenancyYear : public ::testing::Test {
protected:
    TenancyYear() {
        settings.cs.mrjz = 5;
        clerk.operatorName = QStringLiteral("张会计");
        clerk.functionTitle = QStringLiteral("房屋信息");
        // The clerk gets every right column, so no test here hits a rights refusal.
        for (const QString& right : rightColumns())
            clerk.rights.insert(right);
    }

    void addRoom(const Tenancy& t) {
        // The building row the room belongs to.
        db->exec("insert into baseinfo(id,flag,code,expand4) values(11,16,'江南路1号','A栋')");
        // z2 4 and z3 1.5 are the unit prices the Month fields quote, and yj1 500 is the deposit
        // inside checkinDue. The room starts with expand10 0, the same value checkOut expects it
        // to have again afterwards.
        db->exec("insert into baseinfo(id,flag,code,expand7,expand30,dxze,bm_id,expand5,expand4,"
                 "yj1,expand13,expand14,z2,z3,expand10,expand18) values(?,4,'A#101','A栋','东区',"
                 "'N101',7,?,'500',500,?,?,4,1.5,0,'房屋出租')",
                 {kRoom, t.dailyOrMonthlyRent, t.fee1, t.fee2});
        db->exec("insert into baseinfo(id,flag,name,expand2,expand4) values"
                 "(?,2,'张三','110101199003071234','13800000001')",
                 {kClient});
    }

    void checkIn(const Tenancy& t) {
        // Dates worked out at check-in follow this clock, so it is set to the start day first.
        clock.set(QDateTime(date(t.start), QTime(9, 0)));
        tenancy::Checkin checkin(*db, settings, clerk, clock);
        QVariantMap row = checkin.open(kRoom);
        // The end date is set before recompute, and the cycle is set afterwards through
        // cycleChanged. The stored ysje is then checked: for Monthly, 3000 + 50 + 20 + 500 deposit
        // = 3570.
        row["enddate"] = date(t.end);
        checkin.recompute(row);
        row["jzlx"] = QString::fromUtf8(t.cycle);
        checkin.cycleChanged(row);
        row["kh_id"] = kClient;
        row["zkhname"] = QStringLiteral("张三");
        const Outcome done = checkin.confirm(row);
        ASSERT_TRUE(done) << done.message.toStdString();
        // After a confirmed check-in there is exactly one active tenancy, so the unfiltered select
        // finds it.
        const Row stored = *db->selectOne("select * from client_into where istrue=1");
        EXPECT_DOUBLE_EQ(stored.number("ysje"), t.checkinDue);
        EXPECT_EQ(stored.text("zjyxq_zx").left(10), t.checkinUntil);
    }

    // Reads the meters for the month on its payday, checks the bill, then
    // collects what the tenant hands over.
    void settleAndCollect(const Month& m) {
        SCOPED_TRACE(m.month);
        const QString month = QString::fromUtf8(m.month);
        // Every reading is taken on the 5th of its month at 10:00.
        clock.set(QDateTime(QDate(month.left(4).toInt(), month.mid(4).toInt(), 5), QTime(10, 0)));
        const settlement::Prefilled p = settlement::newReading(*db, settings, clock, kRoom, month);
        ASSERT_TRUE(p.outcome) << p.outcome.message.toStdString();
        settlement::Readings r;
        // Hot water and gas stay at 0. Readings are cumulative, so each bill charges the
        // difference: Monthly 202403 has cold 18 − 10 = 8 units × 4 = 32 and electricity 250 − 120
        // = 130 × 1.5 = 195.
        r.current = {m.cold, 0, m.electricity, 0};
        const settlement::Saved saved = settlement::saveNew(*db, clerk, clock, settings, p.bill, r);
        ASSERT_TRUE(saved.outcome) << saved.outcome.message.toStdString();

        const Row bill = *db->selectOne("select * from cb where id=?", {saved.id});
        EXPECT_EQ(bill.text("thismonth"), month);
        EXPECT_DOUBLE_EQ(bill.number("fwzj"), m.rent);
        EXPECT_DOUBLE_EQ(bill.number("dsf") + bill.number("swf"), m.fees);
        EXPECT_DOUBLE_EQ(bill.number("lsfy"), m.coldCharge);
        EXPECT_DOUBLE_EQ(bill.number("ydfy"), m.powerCharge);
        // The previous month's shortfall or overpayment: 202403 pays 3197 of 3297, so 202404
        // carries 100; 202408 pays 200 over, so 202409 carries -200.
        EXPECT_DOUBLE_EQ(bill.number("up_yskye"), m.carried);
        EXPECT_DOUBLE_EQ(bill.number("ysje"), m.due);
        EXPECT_EQ(dateText(bill, "cb_update"), m.start);
        EXPECT_EQ(dateText(bill, "zjyxq"), m.until);
        EXPECT_EQ(dateText(bill, "zjyxq_sd"), m.utility);
        EXPECT_EQ(dateText(bill, "zjyxq_ys"), m.receive);

        double due = m.due;
        // In ByTheDay the typed rent is added to what is due: 202407 is 220 + 31 × 80 = 2700.
        if (m.typedRent != 0) {
            const Outcome edited = collection::saveBill(*db, clerk, clock, settings, saved.id,
                                                        {{QStringLiteral("fwzj"), m.typedRent}});
            ASSERT_TRUE(edited) << edited.message.toStdString();
            due += m.typedRent;
            EXPECT_DOUBLE_EQ(db->scalar("select ysje from cb where id=?", {saved.id}).toDouble(),
                             due);
        }

        collection::Payment pay;
        pay.received = Money::fromYuan(m.paid);
        pay.date = clock.today();
        const Outcome collected = collection::collect(*db, clerk, clock, settings, saved.id, pay);
        ASSERT_TRUE(collected) << collected.message.toStdString();
        const Row room = *db->selectOne("select zjyxq,yskye from baseinfo where id=?", {kRoom});
        // The room's balance is what is left unpaid, and its paid-up date follows the bill's,
        // which is empty in ByTheDay.
        EXPECT_DOUBLE_EQ(room.number("yskye"), due - m.paid);
        EXPECT_EQ(dateText(room, "zjyxq"), m.until);
    }

    // Checks out on `day` with final readings cold 130 and electricity 2141:
    // 7 units of water (28.00) and 80 of electricity (120.00) since the last bill.
    void checkOut(const char* day, double penalty, double refund) {
        // The checkout day at 16:00.
        clock.set(QDateTime(date(day), QTime(16, 0)));
        tenancy::CheckoutRequest request;
        request.room = {kRoom, QStringLiteral("A#101"), QStringLiteral("东区")};
        request.finals = {0, 130, 2141, 0};
        request.penalty = Money::fromYuan(penalty);
        const tenancy::CheckedOut out =
            tenancy::confirmCheckout(*db, clerk, clock, settings, request);
        ASSERT_TRUE(out.outcome) << out.outcome.message.toStdString();
        const Row tf = *db->selectOne("select * from tf where id=?", {out.id});
        EXPECT_DOUBLE_EQ(tf.number("lsfy"), 28);
        EXPECT_DOUBLE_EQ(tf.number("ydfy"), 120);
        // The deposit less the final utilities and any penalty: 500 − 28 − 120 = 352 without a
        // penalty.
        EXPECT_DOUBLE_EQ(tf.number("tfje"), refund);
        // After checkout there is no active tenancy, the room is not let, and no bill is left
        // unfinished.
        EXPECT_EQ(db->scalar("select count(*) from client_into where istrue=1").toInt(), 0);
        EXPECT_FALSE(db->scalar("select expand10 from baseinfo where id=?", {kRoom}).toBool());
        EXPECT_EQ(db->scalar("select count(*) from cb where isover=0").toInt(), 0);
    }

    void runYear(const Tenancy& t, const std::vector<Month>& months) {
        addRoom(t);
        checkIn(t);
        for (const Month& m : months)
            settleAndCollect(m);
        // One bill per month, since check-in writes none into cb.
        EXPECT_EQ(db->scalar("select count(*) from cb").toInt(), int(months.size()));
    }

    static QDate date(const char* text) { return QDate::fromString(text, Qt::ISODate); }
    static QString dateText(const Row& row, const char* column) {
        const QDate d = row.date(QString::fromUtf8(column));
        // An invalid date becomes an empty string, which matches the empty expected dates in
        // ByTheDay.
        return d.isValid() ? d.toString(Qt::ISODate) : QString();
    }

    TempData data;
    // data is declared before db, so it is constructed first and the database opens from it.
    std::unique_ptr<Database> db = data.openDb();
    // Only a starting value: checkIn, settleAndCollect and checkOut each set the clock again.
    FixedClock clock{QDate(2024, 1, 1)};
    Settings settings;
    Session clerk;
};

// Rent 3000 with fees 50 + 20 every month; payday 5 from the start on the 5th.
TEST_F(TenancyYear, Monthly) {
    // Check-in charges 3000 + 70 + 500 deposit = 3570 and pays up to 2024-02-05. Traced, 202402:
    // 10 × 4 + 120 × 1.5 + 3000 + 70 = 3290.
    const Tenancy t{"月交租", "2024-01-05", "2025-01-04", 3000, 50, 20, 3570, "2024-02-05"};
    runYear(t, {
                   {"202402", 10, 120, 3000, 70, 40, 180, 0, 3290, 3290, "2024-02-06", "2024-03-05",
                    "2024-03-05", "2024-02-29"},
                   {"202403", 18, 250, 3000, 70, 32, 195, 0, 3297, 3197, "2024-03-06", "2024-04-05",
                    "2024-04-05", "2024-03-31"},
                   {"202404", 25, 370, 3000, 70, 28, 180, 100, 3378, 3378, "2024-04-06",
                    "2024-05-05", "2024-05-05", "2024-04-30"},
                   {"202405", 34, 520, 3000, 70, 36, 225, 0, 3331, 3331, "2024-05-06", "2024-06-05",
                    "2024-06-05", "2024-05-31"},
                   {"202406", 46, 730, 3000, 70, 48, 315, 0, 3433, 3433, "2024-06-06", "2024-07-05",
                    "2024-07-05", "2024-06-30"},
                   {"202407", 61, 990, 3000, 70, 60, 390, 0, 3520, 3520, "2024-07-06", "2024-08-05",
                    "2024-08-05", "2024-07-31"},
                   {"202408", 75, 1245, 3000, 70, 56, 382.5, 0, 3508.5, 3708.5, "2024-08-06",
                    "2024-09-05", "2024-09-05", "2024-08-31"},
                   {"202409", 86, 1425, 3000, 70, 44, 270, -200, 3184, 3184, "2024-09-06",
                    "2024-10-05", "2024-10-05", "2024-09-30"},
                   {"202410", 95, 1565, 3000, 70, 36, 210, 0, 3316, 3316, "2024-10-06",
                    "2024-11-05", "2024-11-05", "2024-10-31"},
                   {"202411", 103, 1696, 3000, 70, 32, 196.5, 0, 3298.5, 3298.5, "2024-11-06",
                    "2024-12-05", "2024-12-05", "2024-11-30"},
                   {"202412", 113, 1871, 3000, 70, 40, 262.5, 0, 3372.5, 3372.5, "2024-12-06",
                    "2025-01-05", "2025-01-05", "2024-12-31"},
                   {"202501", 123, 2061, 3000, 70, 40, 285, 0, 3395, 3395, "2025-01-06",
                    "2025-02-05", "2025-02-05", "2025-01-31"},
               });
    // Checkout falls on the day after the last paid-up period's end, with no penalty.
    checkOut("2025-02-05", 0, 500 - 28 - 120);
}

// Three months of rent and fees (9210) in the month the paid-up period ends;
// the months between bill the utilities only and keep the paid-up date.
TEST_F(TenancyYear, Quarterly) {
    // Check-in charges 9000 + 3 × 70 + 500 = 9710. Traced: 202402 bills only 40 + 180 = 220 and
    // keeps the end 2024-04-05, while 202404 bills 9000 + 210 + 28 + 180 + 100 carried = 9518 and
    // moves the end to 2024-07-05.
    const Tenancy t{"季度交租", "2024-01-05", "2025-01-04", 3000, 50, 20, 9710, "2024-04-05"};
    runYear(t, {
                   {"202402", 10, 120, 0, 0, 40, 180, 0, 220, 220, "2024-02-06", "2024-04-05",
                    "2024-03-05", "2024-02-29"},
                   {"202403", 18, 250, 0, 0, 32, 195, 0, 227, 127, "2024-03-06", "2024-04-05",
                    "2024-04-05", "2024-03-31"},
                   {"202404", 25, 370, 9000, 210, 28, 180, 100, 9518, 9518, "2024-04-06",
                    "2024-07-05", "2024-05-05", "2024-04-30"},
                   {"202405", 34, 520, 0, 0, 36, 225, 0, 261, 261, "2024-05-06", "2024-07-05",
                    "2024-06-05", "2024-05-31"},
                   {"202406", 46, 730, 0, 0, 48, 315, 0, 363, 363, "2024-06-06", "2024-07-05",
                    "2024-07-05", "2024-06-30"},
                   {"202407", 61, 990, 9000, 210, 60, 390, 0, 9660, 9660, "2024-07-06",
                    "2024-10-05", "2024-08-05", "2024-07-31"},
                   {"202408", 75, 1245, 0, 0, 56, 382.5, 0, 438.5, 638.5, "2024-08-06",
                    "2024-10-05", "2024-09-05", "2024-08-31"},
                   {"202409", 86, 1425, 0, 0, 44, 270, -200, 114, 114, "2024-09-06", "2024-10-05",
                    "2024-10-05", "2024-09-30"},
                   {"202410", 95, 1565, 9000, 210, 36, 210, 0, 9456, 9456, "2024-10-06",
                    "2025-01-05", "2024-11-05", "2024-10-31"},
                   {"202411", 103, 1696, 0, 0, 32, 196.5, 0, 228.5, 228.5, "2024-11-06",
                    "2025-01-05", "2024-12-05", "2024-11-30"},
                   {"202412", 113, 1871, 0, 0, 40, 262.5, 0, 302.5, 302.5, "2024-12-06",
                    "2025-01-05", "2025-01-05", "2024-12-31"},
                   {"202501", 123, 2061, 9000, 210, 40, 285, 0, 9535, 9535, "2025-01-06",
                    "2025-04-05", "2025-02-05", "2025-01-31"},
               });
    // The penalty of 100 comes off the refund: 500 − 28 − 120 − 100 = 252.
    checkOut("2025-02-05", 100, 500 - 28 - 120 - 100);
}

// A start on the 10th with payday 5: the first charge is eleven months and 27
// days of 31 (33000 + 2612.90 rent, 550 + 43.55 and 220 + 17.42 fees); the
// year's rent and fees come on the bill of the month the year ends.
TEST_F(TenancyYear, Yearly) {
    // The check-in sum: 33000 + 2612.90 + 550 + 43.55 + 220 + 17.42 + 500 = 36943.87. Traced,
    // 202503: 36000 + 12 × 70 + 40 + 285 = 37165, and the end moves to 2026-03-05.
    const Tenancy t{"年交租", "2024-03-10", "2025-03-09", 3000, 50, 20, 36943.87, "2025-03-05"};
    runYear(t, {
                   {"202404", 10, 120, 0, 0, 40, 180, 0, 220, 220, "2024-04-06", "2025-03-05",
                    "2024-05-05", "2024-04-30"},
                   {"202405", 18, 250, 0, 0, 32, 195, 0, 227, 127, "2024-05-06", "2025-03-05",
                    "2024-06-05", "2024-05-31"},
                   {"202406", 25, 370, 0, 0, 28, 180, 100, 308, 308, "2024-06-06", "2025-03-05",
                    "2024-07-05", "2024-06-30"},
                   {"202407", 34, 520, 0, 0, 36, 225, 0, 261, 261, "2024-07-06", "2025-03-05",
                    "2024-08-05", "2024-07-31"},
                   {"202408", 46, 730, 0, 0, 48, 315, 0, 363, 363, "2024-08-06", "2025-03-05",
                    "2024-09-05", "2024-08-31"},
                   {"202409", 61, 990, 0, 0, 60, 390, 0, 450, 450, "2024-09-06", "2025-03-05",
                    "2024-10-05", "2024-09-30"},
                   {"202410", 75, 1245, 0, 0, 56, 382.5, 0, 438.5, 638.5, "2024-10-06",
                    "2025-03-05", "2024-11-05", "2024-10-31"},
                   {"202411", 86, 1425, 0, 0, 44, 270, -200, 114, 114, "2024-11-06", "2025-03-05",
                    "2024-12-05", "2024-11-30"},
                   {"202412", 95, 1565, 0, 0, 36, 210, 0, 246, 246, "2024-12-06", "2025-03-05",
                    "2025-01-05", "2024-12-31"},
                   {"202501", 103, 1696, 0, 0, 32, 196.5, 0, 228.5, 228.5, "2025-01-06",
                    "2025-03-05", "2025-02-05", "2025-01-31"},
                   {"202502", 113, 1871, 0, 0, 40, 262.5, 0, 302.5, 302.5, "2025-02-06",
                    "2025-03-05", "2025-03-05", "2025-02-28"},
                   {"202503", 123, 2061, 36000, 840, 40, 285, 0, 37165, 37165, "2025-03-06",
                    "2026-03-05", "2025-04-05", "2025-03-31"},
               });
    // Checkout on the paid-up date the check-in set.
    checkOut("2025-03-05", 0, 500 - 28 - 120);
}

// Rent 80 a day: the check-in charges the 29 days of the contract's first
// month, and the fees for the days up to the first payday (5 of 30: 8.33 and
// 3.33), as a month's share would be; the monthly bills carry no rent or fees of their own and no
// paid-up date, so the clerk types each month's days of rent into the bill.
TEST_F(TenancyYear, ByTheDay) {
    // The check-in sum: 29 × 80 + 8.33 + 3.33 + 500 = 2831.66. Traced: 202408 is due 227 + 2480 =
    // 2707 but receives 2607, so 202409 carries 100: 28 + 180 + 100 + 2400 = 2708.
    const Tenancy t{"按天交租", "2024-06-01", "2024-06-30", 80, 50, 20, 2831.66, ""};
    runYear(t, {
                   {"202407", 10, 120, 0, 0, 40, 180, 0, 220, 2700, "2024-07-06", "", "2024-08-05",
                    "2024-07-31", 31 * 80},
                   {"202408", 18, 250, 0, 0, 32, 195, 0, 227, 2607, "2024-08-06", "", "2024-09-05",
                    "2024-08-31", 31 * 80},
                   {"202409", 25, 370, 0, 0, 28, 180, 100, 308, 2708, "2024-09-06", "",
                    "2024-10-05", "2024-09-30", 30 * 80},
                   {"202410", 34, 520, 0, 0, 36, 225, 0, 261, 2741, "2024-10-06", "", "2024-11-05",
                    "2024-10-31", 31 * 80},
                   {"202411", 46, 730, 0, 0, 48, 315, 0, 363, 2763, "2024-11-06", "", "2024-12-05",
                    "2024-11-30", 30 * 80},
                   {"202412", 61, 990, 0, 0, 60, 390, 0, 450, 2930, "2024-12-06", "", "2025-01-05",
                    "2024-12-31", 31 * 80},
                   {"202501", 75, 1245, 0, 0, 56, 382.5, 0, 438.5, 3118.5, "2025-01-06", "",
                    "2025-02-05", "2025-01-31", 31 * 80},
                   {"202502", 86, 1425, 0, 0, 44, 270, -200, 114, 2354, "2025-02-06", "",
                    "2025-03-05", "2025-02-28", 28 * 80},
                   {"202503", 95, 1565, 0, 0, 36, 210, 0, 246, 2726, "2025-03-06", "", "2025-04-05",
                    "2025-03-31", 31 * 80},
                   {"202504", 103, 1696, 0, 0, 32, 196.5, 0, 228.5, 2628.5, "2025-04-06", "",
                    "2025-05-05", "2025-04-30", 30 * 80},
                   {"202505", 113, 1871, 0, 0, 40, 262.5, 0, 302.5, 2782.5, "2025-05-06", "",
                    "2025-06-05", "2025-05-31", 31 * 80},
                   {"202506", 123, 2061, 0, 0, 40, 285, 0, 325, 2725, "2025-06-06", "",
                    "2025-07-05", "2025-06-30", 30 * 80},
               });
    // Checkout follows the last reading month, and the refund is the deposit less the final
    // utilities.
    checkOut("2025-07-05", 0, 500 - 28 - 120);
}

} // namespace
