/*
 * Checks the billing payment-cycle helpers. It covers the fixed catalogue of cycle texts and their
 * month counts, parsing paydays and placing them in a given month, and choosing a default payday
 * from a setting or a start date. It also covers converting between yyyyMM month texts and dates.
 * Every test is a plain table of inputs and expected results.
 */
#include "clock.h"
#include "payment_cycle.h"

#include <gtest/gtest.h>

using namespace billing;

TEST(BillingPaymentCycle, CatalogueOrderAndMonthCounts) {
    struct Case {
        const char* text;
        int months; // 0: none
    };
    const Case cases[] = {
        {"月交租", 1},     {"双月交租", 2},   {"季度交租", 3},    {"四月交租", 4},
        {"五月交租", 5},   {"半年交租", 6},   {"七月交租", 7},    {"八月交租", 8},
        {"九月交租", 9},   {"十月交租", 10},  {"十一月交租", 11}, {"年交租", 12},
        {"2年交租", 24},   {"3年交租", 36},   {"5年交租", 60},    {"10年交租", 120},
        {"20年交租", 240}, {"30年交租", 360}, {"40年交租", 480},  {"50年交租", 600},
        {"按天交租", 0},
    };
    // The catalogue has exactly 21 texts, and the case table follows its order, so case i must be
    // at index i.
    ASSERT_EQ(cycleTexts().size(), 21);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QString text = QString::fromUtf8(cases[i].text);
        EXPECT_EQ(cycleTexts().at(static_cast<qsizetype>(i)), text);
        // 按天交租 has no month count or a count of zero; value_or(0) compares both as 0.
        EXPECT_EQ(CycleMonths(text).value_or(0), cases[i].months) << cases[i].text;
    }
    EXPECT_EQ(monthlyCycle(), QStringLiteral("月交租"));
}

TEST(BillingPaymentCycle, UnknownTextsHaveNoMonthCount) {
    // Texts must match a catalogue entry exactly: a trailing space, 1年交租 (the catalogue has 年交租)
    // and the bare 季度 are all unknown.
    for (const char* text : {"", "月交租 ", "1年交租", "季度"})
        EXPECT_FALSE(CycleMonths(QString::fromUtf8(text)).has_value()) << text;
}

TEST(BillingPaymentCycle, PaydayFallsOnItsDayClampedToTheMonth) {
    struct Case {
        const char* payday;
        QDate month;
        int day;
    };
    // A day past the month's end is clamped (31 in April gives 30, 30 in February 2023 gives 28).
    // 0 and 00 both fall on the last day (29 in February 2024). A leading zero is accepted, so 05
    // gives 5.
    const Case cases[] = {
        {"5", QDate(2024, 4, 1), 5},   {"31", QDate(2024, 4, 1), 30}, {"31", QDate(2024, 5, 1), 31},
        {"30", QDate(2023, 2, 1), 28}, {"0", QDate(2024, 2, 1), 29},  {"00", QDate(2024, 2, 1), 29},
        {"0", QDate(2023, 2, 1), 28},  {"00", QDate(2024, 4, 1), 30}, {"28", QDate(2024, 2, 1), 28},
        {"05", QDate(2024, 2, 1), 5},
    };
    for (const Case& c : cases) {
        const std::optional<Payday> p = Payday::parse(QString::fromLatin1(c.payday));
        ASSERT_TRUE(p.has_value()) << c.payday;
        EXPECT_EQ(p->dayIn(c.month.year(), c.month.month()), c.day)
            << c.payday << " " << c.month.toString().toStdString();
    }
}

TEST(BillingPaymentCycle, PaydayTextsThatAreNoPayday) {
    for (const char* text : {"", " ", "-1", "x", "5a"})
        EXPECT_FALSE(Payday::parse(QString::fromLatin1(text)).has_value()) << text;
    // 0 and 00 both parse, but only 0 is checked as isMonthEnd and only 00 as isStatedMonthEnd.
    EXPECT_TRUE(Payday::parse(QStringLiteral("0"))->isMonthEnd());
    EXPECT_TRUE(Payday::parse(QStringLiteral("00"))->isStatedMonthEnd());
    EXPECT_TRUE(Payday::fromDay(0).isMonthEnd());
    EXPECT_EQ(Payday::fromDay(14).statedDay(), 14);
}

TEST(BillingPaymentCycle, DefaultPaydayFromTheSettingOrTheStartDay) {
    struct Case {
        int mrjz;
        QDate start;
        int payday;
    };
    // A setting of 0 or more is used as given. With -1 the start date decides: the 15th gives 14,
    // the 2nd gives 1, 29 February gives 28, and the 1st, 30th or 31st of March give 0.
    const Case cases[] = {
        {5, QDate(2024, 3, 15), 5},   {0, QDate(2024, 3, 15), 0},  {28, QDate(2024, 3, 1), 28},
        {-1, QDate(2024, 3, 1), 0},   {-1, QDate(2024, 3, 30), 0}, {-1, QDate(2024, 3, 31), 0},
        {-1, QDate(2024, 3, 15), 14}, {-1, QDate(2024, 3, 2), 1},  {-1, QDate(2024, 2, 29), 28},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultPayday(c.mrjz, c.start), c.payday)
            << c.mrjz << " " << c.start.toString().toStdString();
    // The overload with a clock uses the clock's date as the start: 20 July gives 19.
    EXPECT_EQ(defaultPayday(-1, FixedClock(QDate(2024, 7, 20))), 19);
}

TEST(BillingPaymentCycle, MonthTexts) {
    EXPECT_EQ(monthStart(QStringLiteral("202409")), QDate(2024, 9, 1));
    // Only six digits with a month from 01 to 12 give a date; five digits, month 13 or letters
    // give an invalid date.
    EXPECT_FALSE(monthStart(QStringLiteral("20249")).isValid());
    EXPECT_FALSE(monthStart(QStringLiteral("202413")).isValid());
    EXPECT_FALSE(monthStart(QStringLiteral("2024ab")).isValid());
    EXPECT_EQ(monthKey(QDate(2024, 9, 30)), QStringLiteral("202409"));
    // An invalid date has no month key and gives an empty string.
    EXPECT_EQ(monthKey(QDate()), QString());
}
