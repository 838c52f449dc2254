/*
 * Tests the date helpers in util: finding the last day of a month, shifting eight-digit yyyyMMdd
 * text by years, months or days, turning a digit string into a dashed date for display, and left
 * padding. The fallible helpers return a result where ok() holds and value is set, or value is
 * empty and error holds one of the k-constants.
 */
#include "util/date_text.h"

#include <gtest/gtest.h>

namespace {

using util::DateUnit;

TEST(LastDayOfMonth, FindsTheMonthEnd) {
    EXPECT_EQ(util::lastDayOfMonth(QDate(2021, 2, 10)), QDate(2021, 2, 28));
    EXPECT_EQ(util::lastDayOfMonth(QDate(2020, 2, 1)), QDate(2020, 2, 29));
    EXPECT_EQ(util::lastDayOfMonth(QDate(2021, 12, 31)), QDate(2021, 12, 31));
    EXPECT_EQ(util::lastDayOfMonth(QDate(2021, 4, 30)), QDate(2021, 4, 30));
    // An invalid date stays invalid rather than being given a month end.
    EXPECT_FALSE(util::lastDayOfMonth(QDate()).isValid());
}

struct ShiftCase {
    const char* text;
    int n;
    int unit;
    const char* value;
};

TEST(ShiftDateText, ShiftsByYearsMonthsAndDays) {
    // Month and year shifts keep the day when it exists and otherwise fall back to the month end.
    // For example, 31 January plus one month is 28 February in 2021 and 29 February in 2020, and
    // 29 February 2020 plus one year is 28 February 2021.
    const ShiftCase cases[] = {
        {"20210131", 1, DateUnit::Months, "20210228"},
        {"20200131", 1, DateUnit::Months, "20200229"},
        {"20200229", 12, DateUnit::Months, "20210228"},
        {"20210315", -3, DateUnit::Months, "20201215"},
        {"20210331", -1, DateUnit::Months, "20210228"},
        {"20211115", 2, DateUnit::Months, "20220115"},
        {"20210115", 0, DateUnit::Months, "20210115"},
        {"20200229", 1, DateUnit::Years, "20210228"},
        {"20200229", 4, DateUnit::Years, "20240229"},
        {"20210310", -2, DateUnit::Years, "20190310"},
        {"20211231", 1, DateUnit::Days, "20220101"},
        {"20210301", -1, DateUnit::Days, "20210228"},
        {"20200101", 366, DateUnit::Days, "20210101"},
    };
    for (const auto& c : cases) {
        const auto r = util::shiftDateText(QString::fromLatin1(c.text), c.n, c.unit);
        EXPECT_TRUE(r.ok()) << c.text;
        EXPECT_EQ(r.value, QString::fromLatin1(c.value)) << c.text << " " << c.n << " " << c.unit;
    }
}

TEST(ShiftDateText, ReportsBadInputWithItsMessage) {
    // Units 3 and -1 are rejected as units. The text must be exactly eight digits of a real date,
    // and 99991231 plus a month passes year 9999, so it fails as text. "2021013x" with unit 3
    // reports bad text, so the text is judged before the unit.
    const ShiftCase cases[] = {
        {"20210131", 1, 3, ""}, {"20210131", 1, -1, ""}, {"20210230", 1, 1, ""},
        {"2021013", 1, 1, ""},  {"202101311", 1, 1, ""}, {"2021-1-31", 1, 1, ""},
        {"", 1, 2, ""},         {"abcdefgh", 1, 0, ""},  {"20211301", 1, 2, ""},
        {"99991231", 1, 2, ""}, {"2021013x", 1, 3, ""},
    };
    const QString expected[] = {
        util::kBadDateUnit, util::kBadDateUnit, util::kBadDateText, util::kBadDateText,
        util::kBadDateText, util::kBadDateText, util::kBadDateText, util::kBadDateText,
        util::kBadDateText, util::kBadDateText, util::kBadDateText,
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto r =
            util::shiftDateText(QString::fromLatin1(cases[i].text), cases[i].n, cases[i].unit);
        EXPECT_EQ(r.value, QString()) << cases[i].text;
        EXPECT_EQ(r.error, expected[i]) << cases[i].text << " unit " << cases[i].unit;
    }
}

TEST(DisplayDate, PutsSeparatorsIntoAnEightDigitNumber) {
    // Digits are padded with zeros to at least eight, and dashes go after the fourth and sixth.
    // For example, 1231 becomes 00001231, then 0000-12-31. A minus sign stays in front, and extra
    // digits stay with the day, so 123456789 gives 1234-56-789.
    const std::pair<const char*, const char*> cases[] = {
        {"20001112", "2000-11-12"},   {"20210105", "2021-01-05"}, {"1231", "0000-12-31"},
        {"0", "0000-00-00"},          {"-5", "-0000-00-05"},      {"-20001112", "-2000-11-12"},
        {"123456789", "1234-56-789"},
    };
    for (const auto& [text, shown] : cases) {
        const auto r = util::displayDate(QString::fromLatin1(text));
        EXPECT_TRUE(r.ok()) << text;
        EXPECT_EQ(r.value, QString::fromLatin1(shown)) << text;
    }
    // Empty text, letters, an already dashed date and a fraction are all refused with an empty
    // value.
    for (const char* bad : {"", "abc", "2000-11-12", "12.5"}) {
        const auto r = util::displayDate(QString::fromLatin1(bad));
        EXPECT_EQ(r.error, util::kBadDisplayDate) << bad;
        EXPECT_EQ(r.value, QString()) << bad;
    }
}

TEST(PadLeft, CutsThenFills) {
    // The text is first cut to its first n characters, then filled on the left. A null fill
    // character fills with spaces, and n of zero or less gives empty text.
    EXPECT_EQ(util::padLeft("7", u'0', 3), "007");
    EXPECT_EQ(util::padLeft("12345", u'0', 3), "123");
    EXPECT_EQ(util::padLeft("abc", u'0', 3), "abc");
    EXPECT_EQ(util::padLeft("ab", QChar(), 4), "  ab");
    EXPECT_EQ(util::padLeft("", u'*', 2), "**");
    EXPECT_EQ(util::padLeft("abc", u'0', 0), "");
    EXPECT_EQ(util::padLeft("abc", u'0', -1), "");
}

} // namespace
