/*
 * Tests the supplementary fee documents kept in bfy. newDocument prefills a document from the room
 * and its tenancy, save writes a new one (id 0) or edits an existing one, remove deletes, and
 * listQuery builds the list SQL. A new document carries the room's balance yskye into up_yskye,
 * and the part of amountDue that is not received becomes the room's new balance. Every test starts
 * from one room holding a balance of 350 and one tenancy, under a fixed clock.
 */
#include "billing_fixture.h"
#include "clock.h"
#include "collection.h"
#include "fault_injection.h"
#include "guards.h"
#include "session.h"
#include "supplementary_fees.h"
#include "util/money_words.h"

#include <gtest/gtest.h>

using namespace supplementary_fees;

namespace {

class SupplementaryFees : public ::testing::Test {
protected:
    SupplementaryFees() {
        clerk.operatorName = QStringLiteral("张会计");
        // Refusals drops isby8 to get kNoModifyRight and expand17 to get kNoDataRight.
        clerk.rights = {QStringLiteral("isby8"), QStringLiteral("expand17")};
        // The room's starting balance of 350 is what up_yskye and the balance arithmetic in each
        // test build on.
        room = fx.addRoom({{"yskye", 350.0}, {"expand30", "A栋"}});
        fx.addTenancy(room, fx.addClient(QStringLiteral("张三")), {{"hth", "HT-9"}});
    }
    double roomBalance() {
        return fx.db().scalar("select yskye from baseinfo where id=?", {room}).toDouble();
    }
    // The row is dereferenced unchecked, so id must belong to a saved document.
    Row document(qint64 id) { return *fx.db().selectOne("select * from bfy where id=?", {id}); }

    BillingFixture fx;
    FixedClock clock{QDateTime(QDate(2024, 6, 8), QTime(9, 0))};
    Session clerk;
    qint64 room = 0;
};

TEST_F(SupplementaryFees, ANewDocumentStartsFromTheRoomsBalance) {
    QVariantMap doc = newDocument(fx.db(), clerk, clock, room);
    // up_yskye takes the room's balance, and hj starts at the same 350.
    EXPECT_DOUBLE_EQ(doc.value("up_yskye").toDouble(), 350);
    EXPECT_DOUBLE_EQ(doc.value("hj").toDouble(), 350);
    EXPECT_EQ(doc.value("khname").toString(), QStringLiteral("张三"));
    EXPECT_EQ(doc.value("hth").toString(), "HT-9");
    EXPECT_EQ(doc.value("glc").toString(), QStringLiteral("A栋"));
    EXPECT_EQ(doc.value("sfr").toString(), QStringLiteral("张会计"));
    doc.insert("yj", 1000.0);
    // 350 carried + 1000 yj = 1350.
    EXPECT_EQ(amountDue(Row::fromMap(doc)), Money::fromYuan(1350));
}

TEST_F(SupplementaryFees, WhatIsNotReceivedBecomesTheRoomsBalance) {
    const struct {
        double received;
        double balance;
    } cases[] = {{1350, 0}, {1000, 350}, {1400, -50}};
    for (const auto& c : cases) {
        // Reset every iteration because each save moves the room's balance.
        fx.db().exec("update baseinfo set yskye=350 where id=?", {room});
        QVariantMap doc = newDocument(fx.db(), clerk, clock, room);
        // yj is given as text and is still taken as a number.
        doc.insert("yj", "1000");
        doc.insert("hj", c.received);
        const Saved saved = save(fx.db(), clerk, clock, 0, doc);
        ASSERT_TRUE(saved.outcome.ok) << saved.outcome.message.toStdString();
        const Row row = document(saved.id);
        EXPECT_DOUBLE_EQ(row.number("yskye"), c.balance) << c.received;
        EXPECT_DOUBLE_EQ(roomBalance(), c.balance) << c.received;
        EXPECT_EQ(row.text("dxze"), util::chineseMoney(Money::fromYuan(c.received)));
        EXPECT_TRUE(row.text("dj_h").startsWith("Bfd"));
    }
    // Each of the three saves writes a single log1 row under kTitle.
    EXPECT_EQ(fx.db().scalar("select count(*) from log1 where gn=?", {kTitle}).toInt(), 3);
}

// Another desk's document lands between starting this one and saving it.
TEST_F(SupplementaryFees, TheBalanceCarriedInIsTheRoomsAsTheSaveReadsIt) {
    QVariantMap started = newDocument(fx.db(), clerk, clock, room); // carries 350
    started.insert("fwzj", 10.0);
    started.insert("hj", 5.0);
    QVariantMap other = newDocument(fx.db(), clerk, clock, room);
    other.insert("fwzj", 10.0);
    other.insert("hj", 5.0);
    // The other document: 350 + 10 due, 5 received, so the room's balance becomes 355.
    ASSERT_TRUE(save(fx.db(), clerk, clock, 0, other).outcome.ok);
    ASSERT_DOUBLE_EQ(roomBalance(), 355);

    // What the operator saw is checked, and the save stops with the new balance.
    const Saved stopped = save(fx.db(), clerk, clock, 0, started);
    EXPECT_FALSE(stopped.outcome.ok);
    EXPECT_EQ(stopped.outcome.message, collection::balanceChangedMessage(Money::fromYuan(355)));
    ASSERT_TRUE(stopped.balanceNow);
    EXPECT_EQ(*stopped.balanceNow, Money::fromYuan(355));
    EXPECT_DOUBLE_EQ(roomBalance(), 355);
    EXPECT_EQ(fx.db().scalar("select count(*) from bfy").toInt(), 1);

    // Confirmed, or not stated (the command line), it carries the room's balance.
    started.insert("up_yskye", 355.0);
    QVariantMap unstated = started;
    unstated.remove("up_yskye");
    // Each save adds 10 and receives 5, so the balance goes 355 → 360 → 365. The map without
    // up_yskye takes the balance as the save reads it.
    for (const QVariantMap& doc : {started, unstated}) {
        const double before = roomBalance();
        const Saved saved = save(fx.db(), clerk, clock, 0, doc);
        ASSERT_TRUE(saved.outcome.ok) << saved.outcome.message.toStdString();
        EXPECT_DOUBLE_EQ(document(saved.id).number("up_yskye"), before);
        EXPECT_DOUBLE_EQ(document(saved.id).number("yskye"), before + 5);
        EXPECT_DOUBLE_EQ(roomBalance(), before + 5);
    }
    EXPECT_DOUBLE_EQ(roomBalance(), 365);
}

TEST_F(SupplementaryFees, WithoutAReceivedAmountTheWholeDueIsReceived) {
    // With no hj, the amount received is the whole due of 350 + 50 = 400, which leaves a balance
    // of 0.
    const Saved saved = save(fx.db(), clerk, clock, 0, {{"fw_id", room}, {"dsf", 50.0}});
    ASSERT_TRUE(saved.outcome.ok) << saved.outcome.message.toStdString();
    const Row row = document(saved.id);
    EXPECT_DOUBLE_EQ(row.number("up_yskye"), 350);
    EXPECT_DOUBLE_EQ(row.number("hj"), 400);
    EXPECT_DOUBLE_EQ(row.number("yskye"), 0);
    EXPECT_EQ(row.text("dxze"), util::chineseMoney(Money::fromYuan(400)));
    EXPECT_EQ(row.text("khname"), QStringLiteral("张三"));
    EXPECT_DOUBLE_EQ(roomBalance(), 0);
}

TEST_F(SupplementaryFees, EditingKeepsTheRoomsBalance) {
    QVariantMap doc = newDocument(fx.db(), clerk, clock, room);
    const qint64 id = save(fx.db(), clerk, clock, 0, doc).id;
    fx.db().exec("update baseinfo set yskye=77 where id=?", {room});
    // The edit leaves the room's balance at the 77 set behind it and applies hj, but does not take
    // the sfr it is given.
    ASSERT_TRUE(save(fx.db(), clerk, clock, id, {{"hj", 100.0}, {"sfr", "hacker"}}).outcome.ok);
    EXPECT_DOUBLE_EQ(roomBalance(), 77);
    EXPECT_DOUBLE_EQ(document(id).number("hj"), 100);
    EXPECT_EQ(document(id).text("sfr"), QStringLiteral("张会计"));
}

TEST_F(SupplementaryFees, Refusals) {
    Session noData = clerk;
    noData.rights.remove("expand17");
    Session noModify = clerk;
    noModify.rights.remove("isby8");
    const qint64 id = save(fx.db(), clerk, clock, 0, newDocument(fx.db(), clerk, clock, room)).id;
    fx.db().exec("update bfy set js_man='李主管' where id=?", {id});
    const auto before = tableDigests(fx.db());
    QVariantMap noRoom = newDocument(fx.db(), clerk, clock, room);
    noRoom.remove("fw_id");
    QVariantMap notANumber = newDocument(fx.db(), clerk, clock, room);
    notANumber.insert("fwzj", "12a");
    // A session without the data right is refused before "12a" is parsed.
    EXPECT_EQ(save(fx.db(), noData, clock, 0, notANumber).outcome.message, guards::kNoDataRight);
    EXPECT_EQ(save(fx.db(), clerk, clock, 0, noRoom).outcome.message, kNoRoom);
    EXPECT_EQ(save(fx.db(), clerk, clock, 0, notANumber).outcome.message, guards::kNotANumber);
    EXPECT_EQ(save(fx.db(), clerk, clock, id, {{"hj", 1.0}}).outcome.message,
              guards::kAuditedByAnother);
    // Rights come before the audit check: noModify and noData are refused for the missing right,
    // even though this document is audited by another.
    EXPECT_EQ(remove(fx.db(), clerk, clock, id).message, guards::kAuditedByAnother);
    EXPECT_EQ(remove(fx.db(), noModify, clock, id).message, guards::kNoModifyRight);
    EXPECT_EQ(remove(fx.db(), noData, clock, id).message, guards::kNoDataRight);
    // An id with no document is refused and writes nothing.
    EXPECT_EQ(remove(fx.db(), clerk, clock, 999).message, kNothingToDelete);
    EXPECT_EQ(tableDigests(fx.db()), before);

    QString refusal;
    // A start after the end yields no query and sets the refusal text.
    EXPECT_FALSE(listQuery({2024, 6, 9}, {2024, 6, 8}, {}, {}, &refusal));
    EXPECT_EQ(refusal, kBadRange);
}

TEST_F(SupplementaryFees, ListsByDayRangeRoomAndClient) {
    // Three documents on consecutive days, stored in expand9.
    for (const QDate& day : {QDate(2024, 6, 7), QDate(2024, 6, 8), QDate(2024, 6, 9)}) {
        QVariantMap doc = newDocument(fx.db(), clerk, clock, room);
        doc.insert("expand9", day);
        ASSERT_TRUE(save(fx.db(), clerk, clock, 0, doc).outcome.ok);
    }
    // q is dereferenced unchecked, so only valid ranges are passed.
    auto days = [&](const std::optional<Query>& q) {
        QStringList out;
        for (const Row& r : fx.db().select(q->sql, q->values))
            out << r.text("expand9");
        return out;
    };
    EXPECT_EQ(days(listQuery({2024, 6, 8}, {2024, 6, 8}, {}, {})), QStringList{"2024-06-08"});
    // The client filter with one character matches all three documents.
    EXPECT_EQ(days(listQuery({2024, 6, 7}, {2024, 6, 9}, {}, QStringLiteral("张"))).size(), 3);
    // A room filter of % matches nothing, so it is not taken as a wildcard.
    EXPECT_TRUE(days(listQuery({2024, 6, 7}, {2024, 6, 9}, "%", {})).isEmpty());
}

TEST_F(SupplementaryFees, WritesAreAllOrNothing) {
    QVariantMap doc = newDocument(fx.db(), clerk, clock, room);
    doc.insert("yj", 500.0);
    EXPECT_GE(expectAtomic(fx.db(), [&] { return save(fx.db(), clerk, clock, 0, doc).outcome.ok; }),
              3);
    // The document the atomic save left is the newest row.
    const qint64 id = fx.db().scalar("select max(id) from bfy").toLongLong();
    EXPECT_GE(expectAtomic(fx.db(), [&] { return remove(fx.db(), clerk, clock, id).ok; }), 1);
}

} // namespace
