/*
 * Tests bulk_audit::run, which marks every money document dated within a range with the auditor's
 * name and the day of the run. The fixture seeds each document kind and two look-alikes on five
 * dates around 2024-06-10..20 and records the documents by ISO day. audited() reads back each row
 * whose js_man is the auditor, so a test compares the marked rows with the documents recorded for
 * chosen days. Other tests cover refusals that leave every table unchanged, what a mark holds and
 * how it takes over another auditor's mark, and all-or-nothing behaviour under injected faults.
 */
#include "audit.h"
#include "billing_fixture.h"
#include "bulk_audit.h"
#include "clock.h"
#include "fault_injection.h"
#include "session.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// One kind of row: its table, the column that holds its date, and the extra columns that make the
// row that kind, such as a baseinfo flag.
struct Kind {
    const char* table;
    const char* dateColumn;
    QVariantMap columns;
};

// Every kind of money document, and two look-alikes that are none: a room
// (its expand9 is the last check-out) and an unpaid bill.
const std::vector<Kind>& documentKinds() {
    // The list is built once and shared by every test, and it has seven kinds.
    static const std::vector<Kind> kinds = {
        {"client_into", "kdrq", {}},
        {"baseinfo", "expand9", {{"flag", 23}}},
        {"baseinfo", "expand9", {{"flag", 8}}},
        {"baseinfo", "expand9", {{"flag", 29}}},
        {"tf", "tfdate", {}},
        {"cb", "cldate", {{"isover", true}}},
        {"bfy", "expand9", {}},
    };
    return kinds;
}
const std::vector<Kind>& lookAlikes() {
    static const std::vector<Kind> kinds = {
        {"baseinfo", "expand9", {{"flag", 4}}},
        {"cb", "cldate", {{"isover", false}}},
    };
    return kinds;
}

// The documents dated around 2024-06-10 .. 2024-06-20.
class BulkAudit : public ::testing::Test {
protected:
    // expand25 is the only right the auditor holds, and RefusalsWriteNothing shows that a session
    // holding no rights is refused.
    BulkAudit() {
        auditor.operatorName = QStringLiteral("审核员");
        auditor.rights.insert(QStringLiteral("expand25"));
        // The 9th and the 21st lie just outside the 10..20 range. The 20th appears twice, once as
        // a date and once as text with a time of day, so each kind has two rows on that day.
        for (const QVariant& day :
             {QVariant(QDate(2024, 6, 9)), QVariant(QDate(2024, 6, 10)),
              QVariant(QDate(2024, 6, 20)), QVariant(QStringLiteral("2024-06-20 18:30:00")),
              QVariant(QDate(2024, 6, 21))}) {
            for (const Kind& k : documentKinds())
                add(k, day, true);
            for (const Kind& k : lookAlikes())
                add(k, day, false);
        }
    }

    // Look-alikes are inserted but not recorded. Each document is filed under the day
    // Row::parseDate gives, so "2024-06-20 18:30:00" is filed under "2024-06-20".
    void add(const Kind& k, const QVariant& day, bool document) {
        const QString table = QLatin1String(k.table);
        const qint64 id = fx.nextId(table);
        QVariantMap row = k.columns;
        row.insert(QStringLiteral("id"), id);
        row.insert(QLatin1String(k.dateColumn), day);
        fx.db().insert(table, row);
        const QString stored = Row::parseDate(day).toString(Qt::ISODate);
        if (document)
            documents[stored].insert(table + QString::number(id));
    }

    // "table" + id of every row that carries the auditor's mark.
    std::set<QString> audited() {
        // baseinfo covers rooms and the three flagged baseinfo kinds alike. Only js_man decides
        // whether a row counts as audited.
        std::set<QString> rows;
        for (const char* table : {"client_into", "baseinfo", "tf", "cb", "bfy"})
            for (const Row& r :
                 fx.db().select(QStringLiteral("select id from %1 where js_man=?").arg(table),
                                {auditor.operatorName}))
                rows.insert(QLatin1String(table) + QString::number(r.integer(0)));
        return rows;
    }
    // documents[...] creates an empty set for a day with no documents, so such a day adds nothing.
    std::set<QString> documentsOn(std::initializer_list<const char*> days) {
        std::set<QString> rows;
        for (const char* day : days)
            rows.insert(documents[QLatin1String(day)].begin(), documents[QLatin1String(day)].end());
        return rows;
    }

    // The two-argument overload runs as the auditor, and this one takes any session.
    Outcome run(const QDate& from, const QDate& to, const Session& s) {
        return bulk_audit::run(fx.db(), s, clock, from, to);
    }
    Outcome run(const QDate& from, const QDate& to) { return run(from, to, auditor); }

    BillingFixture fx;
    // The run day is 2024-07-01. Marks keep only this date and drop 08:15:30.
    FixedClock clock{QDateTime(QDate(2024, 7, 1), QTime(8, 15, 30))};
    Session auditor;
    std::map<QString, std::set<QString>> documents; // by day
};

// The progress callback must be called once for each step from 1 to 7, in order, each time with
// kSteps as the total.
TEST_F(BulkAudit, MarksEveryKindOfDocumentWithinTheRangeBothEndsIncluded) {
    std::vector<int> steps;
    const Outcome o = bulk_audit::run(fx.db(), auditor, clock, QDate(2024, 6, 10),
                                      QDate(2024, 6, 20), [&](int step, int total) {
                                          EXPECT_EQ(total, bulk_audit::kSteps);
                                          steps.push_back(step);
                                      });

    ASSERT_TRUE(o) << o.message.toStdString();
    EXPECT_EQ(o.message, bulk_audit::kDone);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // The 20th includes a document stamped with a time of day.
    EXPECT_EQ(audited(), documentsOn({"2024-06-10", "2024-06-20"}));
    // The 20th holds 14 documents: two rows for each of the seven kinds.
    EXPECT_EQ(documentsOn({"2024-06-20"}).size(), 2 * documentKinds().size());
}

TEST_F(BulkAudit, OneDayAuditsThatDayAlone) {
    // A range whose start equals its end is accepted and covers that single day.
    ASSERT_TRUE(run(QDate(2024, 6, 21), QDate(2024, 6, 21)));
    EXPECT_EQ(audited(), documentsOn({"2024-06-21"}));
}

TEST_F(BulkAudit, RefusalsWriteNothing) {
    Session clerk;
    clerk.operatorName = QStringLiteral("小王");
    const struct {
        const char* name;
        QDate from, to;
        const Session& s;
        QString message;
    } cases[] = {
        {"start after end", QDate(2024, 6, 11), QDate(2024, 6, 10), auditor, bulk_audit::kBadRange},
        {"no audit right", QDate(2024, 6, 1), QDate(2024, 6, 30), clerk,
         QStringLiteral("你没数据审核权力，不能审核或取消审核！")},
    };
    // The digests are taken once, and the table contents are compared with them after each refused
    // case, so an earlier case cannot hide a write by a later one.
    const auto before = tableDigests(fx.db());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run(c.from, c.to, c.s);
        EXPECT_FALSE(o);
        EXPECT_EQ(o.message, c.message);
        EXPECT_TRUE(tableDigests(fx.db()) == before);
    }
}

// The mark is the auditor and the day of the run (no time of day), and it
// takes over another auditor's mark.
TEST_F(BulkAudit, MarksCarryTheDayOfTheRunAndTakeOverAnotherAuditorsMark) {
    // The lowest tf id on the 10th is given another auditor's mark, dated the 11th, before the
    // run.
    const qint64 tf =
        fx.db().scalar("select min(id) from tf where tfdate='2024-06-10'").toLongLong();
    fx.db().exec("update tf set js_man='李主管',js_date='2024-06-11 09:00:00' where id=?", {tf});

    ASSERT_TRUE(run(QDate(2024, 6, 10), QDate(2024, 6, 10)));

    EXPECT_EQ(fx.db().scalar("select js_man from tf where id=?", {tf}).toString(), "审核员");
    EXPECT_EQ(fx.db().scalar("select js_date from tf where id=?", {tf}).toString(), "2024-07-01");
    // After the run, marking the row again is refused, another auditor may not cancel the mark,
    // and the auditor who made it can.
    EXPECT_EQ(audit::mark(fx.db(), auditor, clock, "tf", tf).message,
              "该数据已经审核，不可重复审核!");
    Session other = auditor;
    other.operatorName = QStringLiteral("李主管");
    EXPECT_EQ(audit::cancel(fx.db(), other, clock, "tf", tf).message,
              "解铃还需系铃人，你没权力取消审核!");
    EXPECT_TRUE(audit::cancel(fx.db(), auditor, clock, "tf", tf));
}

TEST_F(BulkAudit, IsAllOrNothing) {
    EXPECT_GE(expectAtomic(fx.db(), [&] { return run(QDate(2024, 6, 10), QDate(2024, 6, 20)).ok; }),
              bulk_audit::kSteps);
}

} // namespace
