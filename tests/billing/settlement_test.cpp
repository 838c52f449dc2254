/*
 * Drives the settlement service against a BillingFixture database. newReading prefills a month's
 * bill for a room, saveNew and saveEdit write it, lockAll and deleteReading act on a saved bill,
 * and settleRoom and settleMany settle one or several rooms in one call. Each test lets a room
 * through the fixture, works under a clock fixed at 2024-06-08 09:30, and reads the stored cb row
 * one column at a time. Refusal tests snapshot every table with tableDigests first and compare
 * afterwards, so a refused call must leave each digest unchanged. expectAtomic wraps each write
 * that must be all or nothing.
 */
#include "billing_fixture.h"
#include "clock.h"
#include "collection.h"
#include "fault_injection.h"
#include "guards.h"
#include "id_allocator.h"
#include "records.h"
#include "session.h"
#include "settlement.h"

#include <gtest/gtest.h>

using namespace settlement;

namespace {

// Readings in the order of billing::Meter: cold, hot, electricity, gas.
Readings readings(double cold, double hot, double elec, double gas) {
    Readings r;
    r.current = {cold, hot, elec, gas};
    return r;
}

class Settlement : public ::testing::Test {
protected:
    // Both sessions hold the right expand17 under different operator names. RefusalsWriteNothing
    // clears every right on a copy to get the no-data-right refusal.
    Settlement() {
        reader.operatorName = QStringLiteral("甲");
        reader.rights.insert(QStringLiteral("expand17"));
        other.operatorName = QStringLiteral("乙");
        other.rights.insert(QStringLiteral("expand17"));
    }

    // A let room (electricity 1.5 a unit, rent 3000) and its tenancy.
    void letRoom(const QVariantMap& roomColumns = {}, const QVariantMap& tenancyColumns = {}) {
        // Each call adds a fresh room, client and tenancy and overwrites room, code and client. A
        // test that lets two rooms must keep the first id itself, as ManyRoomsAreAllOrNothing
        // does. The caller's columns are merged with z3 for the room and with fw_code for the
        // tenancy.
        room = fx.addRoom(merged({{"z3", 1.5}}, roomColumns));
        // The code is read back from baseinfo because the tenancy's fw_code must carry it, and the
        // saved bill's fw_code is expected to match it.
        code = fx.db().scalar("select code from baseinfo where id=?", {room}).toString();
        client = fx.addClient(QStringLiteral("张三"));
        fx.addTenancy(room, client, merged({{"fw_code", code}}, tenancyColumns));
    }

    // Prefills and then saves, as a reading typed at the desk would. A refusal from newReading is
    // passed on with id 0, so callers check outcome the same way whichever step refused.
    Saved settle(const QString& month, const Readings& r, const Session& s) {
        const Prefilled p = newReading(fx.db(), settings, clock, room, month);
        if (!p.outcome)
            return {p.outcome, 0};
        return saveNew(fx.db(), s, clock, settings, p.bill, r);
    }
    // The default is 100 units of electricity and nothing else. At the room's 1.5 a unit that
    // gives the 150 several tests expect.
    Saved settle(const QString& month, const Readings& r = readings(0, 0, 100, 0)) {
        return settle(month, r, reader);
    }

    QVariant bill(qint64 id, const char* column) {
        // The column name is spliced into the SQL text because it cannot be a bound value; only
        // literal names from the tests are passed.
        return fx.db().scalar(QStringLiteral("select %1 from cb where id=?").arg(column), {id});
    }
    QDate billDate(qint64 id, const char* column) {
        // Stored values may carry a time, so only the first ten characters are parsed as an ISO
        // date. A missing value yields an invalid QDate.
        return QDate::fromString(bill(id, column).toString().left(10), Qt::ISODate);
    }

    BillingFixture fx;
    Settings settings;
    // Reading dates come from the payday and the month, not from this clock. settleRoom's cldate,
    // however, is expected to be this day.
    FixedClock clock{QDateTime(QDate(2024, 6, 8), QTime(9, 30))};
    Session reader;
    Session other;
    qint64 room = 0;
    qint64 client = 0;
    QString code;
};

TEST_F(Settlement, ANewReadingBecomesTheMonthsBill) {
    letRoom();
    const Saved saved = settle("202406");
    ASSERT_TRUE(saved.outcome) << saved.outcome.message.toStdString();
    // In an empty database the first bill gets the number Sfd0000001.
    EXPECT_EQ(bill(saved.id, "dj_h").toString(), "Sfd0000001");
    EXPECT_EQ(bill(saved.id, "thismonth").toString(), "202406");
    EXPECT_EQ(bill(saved.id, "fw_code").toString(), code);
    EXPECT_EQ(bill(saved.id, "lxr").toString(), QStringLiteral("张三"));
    EXPECT_EQ(bill(saved.id, "oprman_cb").toString(), QStringLiteral("甲"));
    EXPECT_TRUE(bill(saved.id, "iscb").toBool());
    EXPECT_FALSE(bill(saved.id, "isover").toBool());
    EXPECT_DOUBLE_EQ(bill(saved.id, "ydl").toDouble(), 100);
    // 100 units × 1.5 = 150. ysje, 3150, is that 150 plus field11's rent of 3000, and dxze spells
    // the same 3150 in words.
    EXPECT_DOUBLE_EQ(bill(saved.id, "ydfy").toDouble(), 150);
    EXPECT_DOUBLE_EQ(bill(saved.id, "otherfy").toDouble(), 150);
    EXPECT_DOUBLE_EQ(bill(saved.id, "field11").toDouble(), 3000);
    EXPECT_DOUBLE_EQ(bill(saved.id, "ysje").toDouble(), 3150);
    EXPECT_EQ(bill(saved.id, "dxze").toString(), QStringLiteral("叁仟壹佰伍拾元整"));
    // A single save writes a single log1 row.
    EXPECT_EQ(fx.db().scalar("select count(*) from log1").toInt(), 1);
}

TEST_F(Settlement, AReplacedMeterBillsTheTypedUsage) {
    letRoom();
    Readings r = readings(0, 0, 5, 0);
    // With a replaced meter the typed reading of 5 does not set the usage. The bill takes the 40
    // units given, sets isdb and charges 40 × 1.5 = 60.
    r.replacedUsage[billing::index(billing::Meter::Electricity)] = 40.0;
    const Saved saved = settle("202406", r);
    ASSERT_TRUE(saved.outcome) << saved.outcome.message.toStdString();
    EXPECT_TRUE(bill(saved.id, "isdb").toBool());
    EXPECT_DOUBLE_EQ(bill(saved.id, "ydl").toDouble(), 40);
    EXPECT_DOUBLE_EQ(bill(saved.id, "ydfy").toDouble(), 60);
}

// The dates a saved reading gets from the tenancy's payday and cycle.
TEST_F(Settlement, PeriodDates) {
    // Dates left empty in a case are not checked (see expectDate), but rent is always checked.
    // Traced: payday 31 in February 2024 clamps to day 29, so the reading falls on 2024-02-29 and
    // the period starts the next day, 2024-03-01, the same as payday 0 (month-end).
    const struct {
        const char* name;
        QString cycle;
        int payday;
        QDate paidUntil;
        // With payday 5 and 5 advance days, the period runs from 2024-06-06 to 2024-07-05, and the
        // receivable date is five days before that end, 2024-06-30.
        int advanceDays;
        // Copied into settings.login.qxcb. In the last case a quarterly tenancy read in May still
        // bills no rent and keeps its paid-up date.
        bool qxcb;
        QString month;
        QString readingDay;
        QDate readingDate;
        QDate periodStart;
        // For a quarterly tenancy paid up to 2024-06-05, April bills no rent and keeps that end.
        // June bills three months, 3 × 3000 = 9000, and moves the end to 2024-09-05.
        QDate periodEnd;
        QDate utilitiesUntil;
        QDate receivable;
        double rent;
    } cases[] = {
        {"month-end payday in February",
         "月交租",
         0,
         QDate(2024, 2, 29),
         0,
         false,
         "202402",
         "29",
         QDate(2024, 2, 29),
         QDate(2024, 3, 1),
         {},
         {},
         {},
         3000},
        {"payday 31 clamped in February",
         "月交租",
         31,
         QDate(2024, 2, 29),
         0,
         false,
         "202402",
         "29",
         QDate(2024, 2, 29),
         QDate(2024, 3, 1),
         {},
         {},
         {},
         3000},
        {"receivable date from advance days", "月交租", 5, QDate(2024, 6, 5), 5, false, "202406",
         "05", QDate(2024, 6, 5), QDate(2024, 6, 6), QDate(2024, 7, 5), QDate(2024, 7, 5),
         QDate(2024, 6, 30), 3000},
        {"quarterly, before its paid-up month",
         "季度交租",
         5,
         QDate(2024, 6, 5),
         0,
         false,
         "202404",
         "05",
         QDate(2024, 4, 5),
         {},
         QDate(2024, 6, 5),
         {},
         {},
         0},
        {"quarterly, in its paid-up month",
         "季度交租",
         5,
         QDate(2024, 6, 5),
         0,
         false,
         "202406",
         "05",
         QDate(2024, 6, 5),
         {},
         QDate(2024, 9, 5),
         {},
         {},
         9000},
        {"quarterly read monthly, month without rent",
         "季度交租",
         5,
         QDate(2024, 6, 5),
         0,
         true,
         "202405",
         "05",
         QDate(2024, 5, 5),
         {},
         QDate(2024, 6, 5),
         {},
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the bills of earlier cases. Each case also lets a new room, so every reading is
        // the first for its tenancy.
        fx.db().exec("delete from cb");
        settings.login.qxcb = c.qxcb;
        // paidUntil goes on the room as zjyxq. Cycle, payday and advance days go on the tenancy.
        letRoom({{"zjyxq", c.paidUntil}},
                {{"jzlx", c.cycle}, {"jfdate", c.payday}, {"tq_ts", c.advanceDays}});
        const Saved saved = settle(c.month);
        ASSERT_TRUE(saved.outcome) << saved.outcome.message.toStdString();
        EXPECT_EQ(bill(saved.id, "jfdate1").toString(), c.readingDay);
        EXPECT_EQ(billDate(saved.id, "cbdatetime"), c.readingDate);
        const auto expectDate = [&](const char* column, const QDate& expected) {
            if (expected.isValid()) {
                EXPECT_EQ(billDate(saved.id, column), expected) << column;
            }
        };
        expectDate("cb_update", c.periodStart);
        expectDate("zjyxq", c.periodEnd);
        expectDate("zjyxq_sd", c.utilitiesUntil);
        expectDate("zjyxq_ys", c.receivable);
        EXPECT_DOUBLE_EQ(bill(saved.id, "fwzj").toDouble(), c.rent);
    }
}

TEST_F(Settlement, EscalationLeavesAMonthWithoutRentWithoutRent) {
    // Even with isDz set, April of a quarterly tenancy paid up to 2024-06-05 bills no rent. The
    // total of 150 is the default electricity alone.
    settings.login.isDz = true;
    letRoom({{"zjyxq", QDate(2024, 6, 5)}}, {{"jzlx", QStringLiteral("季度交租")}});
    const Saved saved = settle("202404");
    ASSERT_TRUE(saved.outcome) << saved.outcome.message.toStdString();
    EXPECT_DOUBLE_EQ(bill(saved.id, "fwzj").toDouble(), 0);
    EXPECT_DOUBLE_EQ(bill(saved.id, "ysje").toDouble(), 150);
}

TEST_F(Settlement, RefusalsWriteNothing) {
    letRoom();
    // A paid May bill with an electricity reading of 500.
    fx.addBill(room, {{"thismonth", "202405"},
                      {"fw_code", code},
                      {"lxr", QStringLiteral("张三")},
                      {"df", 500.0},
                      {"cbdatetime", QDate(2024, 5, 5)}});
    // A copy with no rights at all, so only the data-right check can refuse it.
    Session noRight = reader;
    noRight.rights.clear();
    // The case with no message is the June reading of 400, below May's 500; for it any non-empty
    // message passes.
    const struct {
        const char* name;
        QString month;
        Readings readings;
        const Session* session;
        QString message;
    } cases[] = {
        {"no data right", "202406", readings(0, 0, 600, 0), &noRight, guards::kNoDataRight},
        {"second reading of a paid month", "202405", readings(0, 0, 600, 0), &reader,
         kOncePerMonth},
        {"before the tenancy's start", "202312", readings(0, 0, 600, 0), &reader, kBeforeStart},
        {"reading below the previous one", "202406", readings(0, 0, 400, 0), &reader, {}},
    };
    // One snapshot serves every case, because each case must write nothing and so leaves the
    // snapshot valid for the next.
    const auto before = tableDigests(fx.db());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Saved saved = settle(c.month, c.readings, *c.session);
        EXPECT_FALSE(saved.outcome);
        if (c.message.isEmpty()) {
            EXPECT_FALSE(saved.outcome.message.isEmpty());
        } else {
            EXPECT_EQ(saved.outcome.message, c.message);
        }
        EXPECT_EQ(tableDigests(fx.db()), before);
    }
}

TEST_F(Settlement, ARoomNoLongerLetIsRefused) {
    letRoom();
    // The prefill succeeds while the room is let. Clearing expand10 afterwards shows that saveNew
    // checks the room again instead of trusting the prefilled bill.
    const Prefilled p = newReading(fx.db(), settings, clock, room, "202406");
    ASSERT_TRUE(p.outcome);
    fx.db().exec("update baseinfo set expand10=0 where id=?", {room});
    const Saved saved = saveNew(fx.db(), reader, clock, settings, p.bill, readings(0, 0, 1, 0));
    EXPECT_EQ(saved.outcome.message, kNotLet);
    EXPECT_EQ(fx.db().scalar("select count(*) from cb").toInt(), 0);
}

TEST_F(Settlement, ATenancyWithoutACycleCannotBeRead) {
    // An empty jzlx is refused by newReading itself, before anything is typed.
    letRoom({}, {{"jzlx", QString()}});
    EXPECT_EQ(newReading(fx.db(), settings, clock, room, "202406").outcome.message, kNoCycle);
}

TEST_F(Settlement, AnEditReadsAgainWithoutMovingThePeriod) {
    letRoom();
    const Saved saved = settle("202406");
    ASSERT_TRUE(saved.outcome);
    // The shared electricity starts again at 0, out of the total too.
    fx.db().exec("update cb set ft_df=50 where id=?", {saved.id});
    // Re-reading 200 gives 200 × 1.5 = 300 and a total of 3300. The period start 2024-06-06 and
    // the bill number stay as the first save set them.
    const Saved edited =
        saveEdit(fx.db(), reader, clock, settings, saved.id, readings(0, 0, 200, 0));
    ASSERT_TRUE(edited.outcome) << edited.outcome.message.toStdString();
    EXPECT_DOUBLE_EQ(bill(saved.id, "ydfy").toDouble(), 300);
    EXPECT_DOUBLE_EQ(bill(saved.id, "ysje").toDouble(), 3300);
    EXPECT_DOUBLE_EQ(bill(saved.id, "ft_df").toDouble(), 0);
    EXPECT_EQ(billDate(saved.id, "cb_update"), QDate(2024, 6, 6));
    EXPECT_EQ(bill(saved.id, "dj_h").toString(), "Sfd0000001");
}

TEST_F(Settlement, ABillLockedByAnOperatorIsTheirs) {
    letRoom();
    const qint64 id = settle("202406").id;
    // The lock stores the locking operator's name in cb_jsr.
    ASSERT_TRUE(lockAll(fx.db(), reader, clock, {id}));
    EXPECT_EQ(bill(id, "cb_jsr").toString(), QStringLiteral("甲"));
    // Another operator neither takes the lock over nor changes or deletes the bill.
    ASSERT_TRUE(lockAll(fx.db(), other, clock, {id}));
    EXPECT_EQ(bill(id, "cb_jsr").toString(), QStringLiteral("甲"));
    // The snapshot is taken after the second lockAll, so the refused edit and delete below must
    // change nothing at all.
    const auto before = tableDigests(fx.db());
    EXPECT_EQ(saveEdit(fx.db(), other, clock, settings, id, readings(0, 0, 200, 0)).outcome.message,
              collection::kLocked);
    EXPECT_EQ(deleteReading(fx.db(), other, clock, id).message, collection::kLockedDelete);
    EXPECT_EQ(tableDigests(fx.db()), before);
    // The operator who locked it may.
    EXPECT_TRUE(saveEdit(fx.db(), reader, clock, settings, id, readings(0, 0, 200, 0)).outcome);
    // The locker's delete removes the row itself, leaving cb empty.
    EXPECT_TRUE(deleteReading(fx.db(), reader, clock, id));
    EXPECT_EQ(fx.db().scalar("select count(*) from cb").toInt(), 0);
}

TEST_F(Settlement, ABillAuditedByAnotherOperatorCannotBeChanged) {
    letRoom();
    const qint64 id = settle("202406").id;
    // js_man is set directly to the other operator's name, so reader did not audit this bill.
    fx.db().exec("update cb set js_man=? where id=?", {QStringLiteral("乙"), id});
    EXPECT_EQ(saveEdit(fx.db(), reader, clock, settings, id, readings(0, 0, 1, 0)).outcome.message,
              guards::kAuditedByAnother);
    EXPECT_EQ(deleteReading(fx.db(), reader, clock, id).message, guards::kAuditedByAnother);
}

TEST_F(Settlement, SettlingOneRoomReplacesTheMonthsUnfinishedBill) {
    letRoom();
    const qint64 first = settle("202406").id;
    // settleRoom takes no month. Here it finds the unfinished 202406 bill and replaces it: a new
    // id, still one row, 200 × 1.5 = 300, and cldate from the fixed clock.
    const RoomSettled again =
        settleRoom(fx.db(), reader, clock, settings, room, readings(0, 0, 200, 0));
    ASSERT_TRUE(again.outcome) << again.outcome.message.toStdString();
    EXPECT_FALSE(again.alreadyPaid);
    EXPECT_NE(again.id, first);
    EXPECT_EQ(fx.db().scalar("select count(*) from cb").toInt(), 1);
    EXPECT_DOUBLE_EQ(bill(again.id, "ydfy").toDouble(), 300);
    EXPECT_EQ(billDate(again.id, "cldate"), QDate(2024, 6, 8));
}

TEST_F(Settlement, SettlingOneRoomWhoseMonthIsPaidWritesNothing) {
    letRoom();
    // settleRoom treats this added bill as paid: it reports alreadyPaid with this id and writes
    // nothing.
    const qint64 paid = fx.addBill(room, {{"thismonth", "202406"}, {"fw_code", code}});
    const auto before = tableDigests(fx.db());
    const RoomSettled r = settleRoom(fx.db(), reader, clock, settings, room, readings(0, 0, 1, 0));
    ASSERT_TRUE(r.outcome);
    EXPECT_TRUE(r.alreadyPaid);
    EXPECT_EQ(r.id, paid);
    EXPECT_EQ(tableDigests(fx.db()), before);
}

TEST_F(Settlement, SettlingOneRoomLeavesAnotherOperatorsLockedBill) {
    letRoom();
    const qint64 id = settle("202406").id;
    // Locked by the other operator. reader's settleRoom is refused with kLocked, and the lock
    // holder stays the same.
    ASSERT_TRUE(lockAll(fx.db(), other, clock, {id}));
    const RoomSettled r = settleRoom(fx.db(), reader, clock, settings, room, readings(0, 0, 1, 0));
    EXPECT_EQ(r.outcome.message, collection::kLocked);
    EXPECT_EQ(bill(id, "cb_jsr").toString(), QStringLiteral("乙"));
}

TEST_F(Settlement, ManyRoomsAreAllOrNothing) {
    letRoom();
    // Kept because the second letRoom overwrites room, code and client.
    const qint64 firstRoom = room;
    letRoom();
    // No readings for the second room, so its bill has zero usage. The first room's 10 units × 1.5
    // = 15.
    std::vector<RoomReading> rooms{{firstRoom, readings(0, 0, 10, 0)}, {room, std::nullopt}};
    const ManySettled done = settleMany(fx.db(), reader, clock, settings, "202406", rooms);
    ASSERT_TRUE(done.outcome) << done.outcome.message.toStdString();
    ASSERT_EQ(done.ids.size(), 2u);
    EXPECT_DOUBLE_EQ(bill(done.ids[0], "ydfy").toDouble(), 15);
    EXPECT_DOUBLE_EQ(bill(done.ids[1], "ydl").toDouble(), 0);
    EXPECT_NE(bill(done.ids[0], "dj_h"), bill(done.ids[1], "dj_h"));

    // The second room is read already: the first room's bill is not written either.
    fx.db().exec("delete from cb where id=?", {done.ids[0]});
    const auto before = tableDigests(fx.db());
    const ManySettled refused = settleMany(fx.db(), reader, clock, settings, "202406", rooms);
    EXPECT_FALSE(refused.outcome);
    // code now holds the second room's code, the room already read, and the refusal message starts
    // with it.
    EXPECT_TRUE(refused.outcome.message.startsWith(code)) << refused.outcome.message.toStdString();
    EXPECT_EQ(tableDigests(fx.db()), before);
}

// A run reads its rooms ahead; a room that is not let, or not there, is
// refused with the message a reading of its own gives.
TEST_F(Settlement, ManyRoomsRefuseARoomAsAReadingOfItsOwnWould) {
    letRoom();
    const qint64 let = room;
    const qint64 vacant = fx.addRoom({{"expand10", false}});
    // The vacant room, and an id well past any room added here, are each checked against a
    // newReading of their own.
    for (const qint64 refused : {vacant, vacant + 1000}) {
        const Prefilled alone = newReading(fx.db(), settings, clock, refused, "202406");
        ASSERT_FALSE(alone.outcome);
        const auto before = tableDigests(fx.db());
        const ManySettled many = settleMany(fx.db(), reader, clock, settings, "202406",
                                            {{let, std::nullopt}, {refused, std::nullopt}});
        EXPECT_FALSE(many.outcome);
        // settleMany prefixes the single-room message with the room and ": ".
        EXPECT_TRUE(many.outcome.message.endsWith(": " + alone.outcome.message))
            << many.outcome.message.toStdString();
        EXPECT_EQ(tableDigests(fx.db()), before);
    }
}

// A run over many rooms reads them ahead and takes its ids and numbers in one
// block: it must leave every table as settling the rooms one by one does.
TEST_F(Settlement, ManyRoomsLeaveWhatOneByOneLeaves) {
    std::vector<RoomReading> rooms;
    for (int i = 0; i < 3; ++i) {
        letRoom();
        // Room i gets hot i and electricity 10 × i, so the three bills differ.
        rooms.push_back({room, readings(0, i, 10 * i, 0)});
    }
    fx.db().exec("update cb set dj_h='Sfd0000041'"); // numbering goes on from the last one
    QHash<QString, QByteArray> oneByOne;
    {
        // The bills written in this block must not survive it, or settleMany below would meet
        // rooms already read. The digests are taken inside it.
        Transaction undo(fx.db());
        for (const RoomReading& r : rooms) {
            const Prefilled p = newReading(fx.db(), settings, clock, r.roomId, "202406");
            ASSERT_TRUE(p.outcome);
            ASSERT_TRUE(saveNew(fx.db(), reader, clock, settings, p.bill, *r.readings).outcome);
        }
        oneByOne = tableDigests(fx.db());
    }
    const ManySettled many = settleMany(fx.db(), reader, clock, settings, "202406", rooms);
    ASSERT_TRUE(many.outcome) << many.outcome.message.toStdString();
    // The counter table keeps one row for the block instead of one per id;
    // only its greatest id counts.
    QHash<QString, QByteArray> now = tableDigests(fx.db());
    now.remove(QStringLiteral("maxvalue"));
    oneByOne.remove(QStringLiteral("maxvalue"));
    EXPECT_EQ(now, oneByOne);
    // The next cb id follows directly on the block's last id.
    EXPECT_EQ(nextId(fx.db(), "cb"), many.ids.back() + 1);

    // The same room twice in one run is the month's second reading.
    const auto before = tableDigests(fx.db());
    // The same room twice in 202407: the second entry is refused as a second reading of the month,
    // and the first is not written either.
    const ManySettled twice = settleMany(fx.db(), reader, clock, settings, "202407",
                                         {{room, std::nullopt}, {room, std::nullopt}});
    EXPECT_TRUE(twice.outcome.message.endsWith(kOncePerMonth))
        << twice.outcome.message.toStdString();
    EXPECT_EQ(tableDigests(fx.db()), before);
}

TEST_F(Settlement, WritesAreAllOrNothing) {
    letRoom();
    const Prefilled p = newReading(fx.db(), settings, clock, room, "202406");
    ASSERT_TRUE(p.outcome);
    // Set by the save so that the edit and delete below act on the bill it left. The order
    // matters: edit and delete need the saved bill, and settleMany needs the month free again
    // after the delete.
    qint64 id = 0;
    EXPECT_GE(expectAtomic(fx.db(),
                           [&] {
                               const Saved s = saveNew(fx.db(), reader, clock, settings, p.bill,
                                                       readings(0, 0, 100, 0));
                               id = s.id;
                               return s.outcome.ok;
                           }),
              6);
    EXPECT_GE(expectAtomic(fx.db(),
                           [&] {
                               return saveEdit(fx.db(), reader, clock, settings, id,
                                               readings(0, 0, 120, 0))
                                   .outcome.ok;
                           }),
              3);
    EXPECT_GE(expectAtomic(fx.db(), [&] { return deleteReading(fx.db(), reader, clock, id).ok; }),
              3);
    EXPECT_GE(expectAtomic(fx.db(),
                           [&] {
                               return settleMany(fx.db(), reader, clock, settings, "202406",
                                                 {{room, std::nullopt}})
                                   .outcome.ok;
                           }),
              6);
}

} // namespace
