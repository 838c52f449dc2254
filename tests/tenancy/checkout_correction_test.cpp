/*
 * Tests correcting stored check-out records (tf rows) through checkout_correction's free
 * functions, over a fixture that has already checked room 10 out with 1500 rent due. save
 * recomputes the deposit total yj, the refund tfje and its capitals dxze only when an amount
 * actually changes. saveReadings touches meter readings alone. Hand-entered records take defaults
 * and the next document number. Rights and another operator's audit mark refuse edit, save and
 * delete. Each write is checked against digests of the other tables, which must stay the same.
 */
#include "audit.h"
#include "checkout_correction.h"
#include "checkout_fixture.h"
#include "fault_injection.h"
#include "guards.h"
#include "util/money_words.h"

namespace cc = checkout_correction;

namespace {

struct CheckoutCorrectionTest : CheckoutFixture {
    // Id of the tf row written by the set-up check-out; every test corrects that record.
    qint64 checkedOut = 0;

    void SetUp() override {
        CheckoutFixture::SetUp();
        tenancy::CheckoutRequest r = request();
        r.rentDue = yuan(1500);
        const tenancy::CheckedOut done = confirm(r);
        ASSERT_TRUE(done.outcome.ok) << done.outcome.message.toStdString();
        checkedOut = done.id;
    }
    // Reads the whole tf row into a column-to-value map, the shape save takes, so a test can
    // change one field and save the rest as stored.
    QVariantMap stored(qint64 id) {
        QVariantMap m;
        const Row r = *db->selectOne("select * from tf where id=?", {id});
        for (int i = 0; i < r.columnCount(); ++i)
            m.insert(r.columnName(i), r.valueAt(i));
        return m;
    }
    // Every table but tf and the log, which a correction writes.
    QHash<QString, QByteArray> others() {
        auto d = tableDigests(*db);
        d.remove("tf");
        d.remove("log1");
        // maxvalue, which the sample seeds with tf's id, is left out too.
        d.remove("maxvalue");
        return d;
    }
    cc::Saved save(qint64 id, const QVariantMap& values) {
        // Uses the fixture's admin session and clock and reads ismoney at call time, so a test can
        // switch rounding on before saving.
        return cc::save(*db, admin, clock, settings.cs.ismoney, id, values);
    }
};

} // namespace

TEST_F(CheckoutCorrectionTest, RentDueChangesTheRefundAndItsCapitalsOnly) {
    const auto before = others();
    QVariantMap v = stored(checkedOut);
    EXPECT_EQ(v.value("tfje").toDouble(), 400); // 2000 - 1500 - (20 + 30 + 10 + 40)
    v.insert("thfz", QVariant::fromValue(yuan(1000)));
    v.insert("tfje", 12345); // what the box showed is worked out again
    ASSERT_TRUE(save(checkedOut, v).outcome.ok);
    const QVariantMap after = stored(checkedOut);
    EXPECT_EQ(after.value("thfz").toDouble(), 1000);
    // 2000 - 1000 - 100 gives 900; the document number is kept, and only tf and the log change.
    EXPECT_EQ(after.value("tfje").toDouble(), 900);
    EXPECT_EQ(after.value("dxze").toString(), "玖佰元整");
    EXPECT_EQ(after.value("dj_h").toString(), "Tfd0000001");
    EXPECT_EQ(others(), before);
    EXPECT_EQ(db->scalar("select dz from log1 order by rowid desc limit 1").toString(),
              "修改退房数据");
}

TEST_F(CheckoutCorrectionTest, AmountsAreRecomputedFromTheDeposits) {
    QVariantMap v = stored(checkedOut);
    // The second deposit drops to 0, the balance becomes negative and wyj is left empty, which
    // save accepts.
    v.insert("yj2", "0");
    v.insert("yskye", "-50.5");
    v.insert("wyj", "");
    settings.cs.ismoney = true;
    ASSERT_TRUE(save(checkedOut, v).outcome.ok);
    const QVariantMap after = stored(checkedOut);
    // yj is summed again from the deposits, so with yj2 at 0 only yj1's 1500 remains.
    EXPECT_EQ(after.value("yj").toDouble(), 1500);
    EXPECT_EQ(after.value("tfje").toDouble(), -49); // -49.5 + 0.01 rounds to -49
    v.insert("thfz", "12a");
    // An amount that is not a number refuses the whole save.
    EXPECT_EQ(save(checkedOut, v).outcome.message, guards::kNotANumber);
}

TEST_F(CheckoutCorrectionTest, OnlyAChangedAmountMovesTheDepositTotalAndRefund) {
    // A deposit total and refund corrected by hand: neither is the formula's.
    const char* handCorrected = "update tf set yj=1800,tfje=555,thfz=1500 where id=?";
    struct Case {
        const char* what;
        QString column;
        QVariant value;
        double yj, tfje;
    };
    // Only a changed amount that feeds the formula sums yj again and recomputes tfje; a memo, a
    // date or an equal value retyped as 1500.00 keeps 1800 and 555, and the balance case gives
    // 2000 - 1500 - 100 - 50 = 350.
    const Case cases[] = {
        {"memo only", "memo", "只改备注", 1800, 555},
        {"the date only", "tfdate", QDate(2021, 6, 20), 1800, 555},
        {"the same rent retyped", "thfz", "1500.00", 1800, 555},
        {"the rent due", "thfz", QVariant::fromValue(yuan(1000)), 2000, 900},
        {"the balance", "yskye", "50", 2000, 350},
    };
    for (const Case& c : cases) {
        // The reset runs on every pass, because a case that recomputes would otherwise leave the
        // formula's values for the next case.
        db->exec(handCorrected, {checkedOut});
        QVariantMap v = stored(checkedOut);
        v.insert(c.column, c.value);
        ASSERT_TRUE(save(checkedOut, v).outcome.ok) << c.what;
        const QVariantMap after = stored(checkedOut);
        EXPECT_EQ(after.value("yj").toDouble(), c.yj) << c.what;
        EXPECT_EQ(after.value("tfje").toDouble(), c.tfje) << c.what;
        // The capitals always follow the stored refund, whether it was recomputed or not.
        EXPECT_EQ(after.value("dxze").toString(), util::chineseMoney(yuan(c.tfje))) << c.what;
    }
    QVariantMap v = stored(checkedOut);
    v.insert("wyj", "100");
    EXPECT_GE(expectAtomic(*db, [&] { return save(checkedOut, v).outcome.ok; }), 2); // log, row
}

TEST_F(CheckoutCorrectionTest, ReadingsChangeWithoutTheAmounts) {
    const QVariantMap before = stored(checkedOut);
    QVariantMap readings;
    for (const QString& c : cc::readingColumns())
        readings.insert(c, "7");
    // An empty reading is accepted and stored as 0.
    readings.insert("rskd", "");
    ASSERT_TRUE(cc::saveReadings(*db, admin, checkedOut, readings).ok);
    QVariantMap after = stored(checkedOut);
    EXPECT_EQ(after.value("uprs").toDouble(), 7);
    EXPECT_EQ(after.value("rskd").toDouble(), 0);
    // A readings save leaves the amounts and the derived yj, tfje and dxze as they were.
    for (const QString& c : cc::amountColumns() + QStringList{"yj", "tfje", "dxze"})
        EXPECT_EQ(after.value(c), before.value(c)) << c.toStdString();
    readings.insert("lsyl1", "x");
    EXPECT_EQ(cc::saveReadings(*db, admin, checkedOut, readings).message, guards::kNotANumber);
}

TEST_F(CheckoutCorrectionTest, AHandEnteredCheckout) {
    // newRecord fills its defaults from the session and the clock: the operator's name as kdr and
    // today's date.
    const QVariantMap fresh = cc::newRecord(admin, clock);
    EXPECT_EQ(fresh.value("memo").toString(), "补退房数据");
    EXPECT_EQ(fresh.value("jzlx").toString(), "月交租");
    EXPECT_EQ(fresh.value("kdr").toString(), "张会计");
    EXPECT_EQ(fresh.value("tfdate").toDate(), clock.today());
    for (const QString& c : cc::amountColumns() + QStringList{"fwzj", "yj", "tfje"})
        EXPECT_TRUE(fresh.value(c).value<Money>().isZero()) << c.toStdString();

    struct Case {
        QVariantMap values;
        QString message;
    };
    // A contact of one space counts as missing, and an explicitly empty cycle is refused, although
    // the valid save below leaves jzlx out altogether.
    const QList<Case> refused = {
        {{{"lxr", "李四"}}, cc::kRoomRequired},
        {{{"fw_id", 10}, {"fw_code", "A#101"}, {"lxr", " "}}, cc::kContactRequired},
        {{{"fw_id", 10}, {"fw_code", "A#101"}, {"lxr", "李四"}, {"jzlx", ""}}, cc::kCycleRequired},
    };
    for (const Case& c : refused)
        EXPECT_EQ(save(0, c.values).outcome.message, c.message);

    // memo is absent here, yet it comes back as the default text, so an omitted memo falls back to
    // newRecord's value.
    const QVariantMap values{{"fw_id", 10},   {"fw_code", "A#101"}, {"glc", "东区"},
                             {"lxr", "李四"}, {"yj1", "800"},       {"thfz", "300"}};
    const int statements = expectAtomic(*db, [&] { return save(0, values).outcome.ok; });
    EXPECT_GE(statements, 4); // number, id (read and write), row
    const QVariantMap added = stored(db->scalar("select max(id) from tf").toLongLong());
    // This number follows the set-up record's Tfd0000001.
    EXPECT_EQ(added.value("dj_h").toString(), "Tfd0000002");
    EXPECT_EQ(added.value("memo").toString(), "补退房数据");
    // 800 in deposit less 300 rent due, with no other charges, gives 500.
    EXPECT_EQ(added.value("tfje").toDouble(), 500);
    EXPECT_EQ(added.value("dxze").toString(), "伍佰元整");
    EXPECT_EQ(added.value("lsfy").toDouble(), 0);
}

TEST_F(CheckoutCorrectionTest, DeleteLeavesTheRoomVacant) {
    const auto before = others();
    ASSERT_TRUE(cc::remove(*db, admin, clock, checkedOut).ok);
    EXPECT_EQ(db->scalar("select count(*) from tf").toInt(), 0);
    EXPECT_EQ(others(), before);
    // The deletion is logged with the room code of the record that was removed.
    const Row log = *db->selectOne("select dz,fw_code from log1 order by rowid desc limit 1");
    EXPECT_EQ(log.text("dz"), "删除");
    EXPECT_EQ(log.text("fw_code"), "A#101");
}

TEST_F(CheckoutCorrectionTest, RightsAndAuditGuardEditAndDelete) {
    Session clerk = admin;
    clerk.operatorName = "李出纳";
    Session noModify = admin;
    noModify.rights.remove("isby8");
    Session noData = admin;
    noData.rights.remove("expand17");
    // The clerk marks the record as audited, so from here on only the clerk may change or delete
    // it.
    ASSERT_TRUE(audit::mark(*db, clerk, clock, "tf", checkedOut).ok);

    // The modify right is checked before the audit mark, and id 0 means no record is selected.
    EXPECT_EQ(cc::checkEdit(*db, noModify, checkedOut).message, guards::kNoModifyRight);
    EXPECT_EQ(cc::checkEdit(*db, admin, 0).message, cc::kNothingToEdit);
    EXPECT_EQ(cc::checkEdit(*db, admin, checkedOut).message, guards::kAuditedByAnother);
    EXPECT_TRUE(cc::checkEdit(*db, clerk, checkedOut).ok);
    EXPECT_TRUE(cc::checkEdit(*db, noModify, 0, false).message == cc::kNothingToEdit);

    EXPECT_EQ(cc::checkDelete(*db, noModify, checkedOut).message, guards::kNoModifyRight);
    EXPECT_EQ(cc::checkDelete(*db, noData, checkedOut).message, guards::kNoDataRight);
    EXPECT_EQ(cc::checkDelete(*db, admin, 0).message, cc::kNothingToDelete);
    // remove, save and saveReadings refuse on the audit mark themselves, not only the check
    // functions.
    EXPECT_EQ(cc::remove(*db, admin, clock, checkedOut).message, guards::kAuditedByAnother);
    EXPECT_EQ(save(checkedOut, stored(checkedOut)).outcome.message, guards::kAuditedByAnother);
    EXPECT_EQ(cc::saveReadings(*db, admin, checkedOut, {}).message, guards::kAuditedByAnother);
    EXPECT_TRUE(cc::remove(*db, clerk, clock, checkedOut).ok);
}

TEST_F(CheckoutCorrectionTest, ListsByRoomNewestFirst) {
    // Row 20's room code holds a percent sign, and filtering by "%" returns only that row, so the
    // filter text is matched literally rather than as a wildcard.
    db->exec("insert into tf(id,fw_code,dj_h,tfdate) values(20,'B%1','Tfd0000020','2021-07-01'),"
             "(21,'A#102','Tfd0000021','2021-08-01')");
    auto ids = [&](const cc::Query& q) {
        QList<qint64> out;
        for (const Row& r : db->select(q.sql, q.values))
            out << r.integer("id");
        return out;
    };
    // The list is ordered by newest check-out date: 1 August, then 1 July, then the set-up record.
    EXPECT_EQ(ids(cc::listQuery()), (QList<qint64>{21, 20, checkedOut}));
    // "A#" matches A#102 and A#101 but not B%1.
    EXPECT_EQ(ids(cc::listQuery("A#")), (QList<qint64>{21, checkedOut}));
    EXPECT_EQ(ids(cc::listQuery("%")), (QList<qint64>{20}));
    EXPECT_EQ(ids(cc::documentQuery("Tfd0000020")), (QList<qint64>{20}));
    EXPECT_EQ(ids(cc::allQuery()).size(), 3);
}
