/*
 * Checks the Dialect's SQL builders by having the database evaluate each expression and comparing
 * the text it returns. The cases cover day and month keys, signed day and month differences,
 * adding days and months, an empty test, a one-row limit, and reading text columns as numbers in
 * sums.
 */
#include "temp_data.h"

#include <gtest/gtest.h>

TEST(Dialect, DateExpressionsMatchTheJetMeaning) {
    TempData data;
    auto db = data.openDb();
    const Dialect& d = db->dialect();
    // q wraps a date in single quotes so the builders receive an SQL literal.
    auto q = [](const char* t) { return QStringLiteral("'%1'").arg(QLatin1String(t)); };
    struct Case {
        QString expr;
        QString expected;
    };
    // monthsBetween counts calendar-month steps, not whole months: 01-31 to 02-01 is 1 and 12-15
    // to 02-14 is 2. addMonths clamps to month end, so 01-31 plus 1 is 02-28 and 2020-02-29 plus
    // 12 is 2021-02-28.
    const Case cases[] = {
        {d.dayKey(q("2021-03-05")), "20210305"},
        {d.monthKey(q("2021-03-05")), "202103"},
        {d.daysBetween(q("2021-02-27"), q("2021-03-02")), "3"},
        {d.daysBetween(q("2021-03-02"), q("2021-02-27")), "-3"},
        {d.monthsBetween(q("2021-01-31"), q("2021-02-01")), "1"},
        {d.monthsBetween(q("2020-12-15"), q("2021-02-14")), "2"},
        {d.monthsBetween(q("2021-05-01"), q("2021-02-28")), "-3"},
        {d.addDays(q("2021-03-01"), "-1"), "2021-02-28"},
        {d.addDays(q("2020-12-31"), "1"), "2021-01-01"},
        {d.addMonths(q("2021-01-31"), "1"), "2021-02-28"},
        {d.addMonths(q("2020-02-29"), "12"), "2021-02-28"},
        {d.addMonths(q("2021-03-15"), "-3"), "2020-12-15"},
        {d.addMonths(q("2021-05-31"), "-1"), "2021-04-30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db->scalar("select " + c.expr).toString(), c.expected) << c.expr.toStdString();
    // Bound parameters work inside the expressions too.
    EXPECT_EQ(db->scalar("select " + d.addDays("?", "?"), {"2021-03-01", -1}).toString(),
              QStringLiteral("2021-02-28"));
    // isEmpty of a bound null evaluates to 1.
    EXPECT_EQ(db->scalar("select " + d.isEmpty("?"), {QVariant()}).toInt(), 1);
    // limit1 is appended to a complete statement; the fresh table has no rows, so the count is 0.
    EXPECT_EQ(db->scalar("select count(*) from baseinfo" + d.limit1()).toInt(), 0);
}

// A rent is kept as text on the server; sums must read it as SQLite does.
TEST(Dialect, NumberReadsNumbersAndNumberTextsAlike) {
    TempData data;
    auto db = data.openDb();
    const Dialect& d = db->dialect();
    // expand5 holds '1500.5', '' and null, which sum to 1500.5. yskye sums 2.25 and -1 to 1.25,
    // and id sums to 6.
    db->exec("insert into baseinfo(id,flag,expand5,yskye) values(1,4,'1500.5',2.25),"
             "(2,4,'',null),(3,4,null,-1)");
    const Row sums =
        *db->selectOne(QStringLiteral("select sum(%1),sum(%2),sum(%3) from baseinfo")
                           .arg(d.number("expand5"), d.number("yskye"), d.number("id")));
    EXPECT_DOUBLE_EQ(sums.number(0), 1500.5);
    EXPECT_DOUBLE_EQ(sums.number(1), 1.25);
    EXPECT_DOUBLE_EQ(sums.number(2), 6);
}
