#include "util/lunar_date.h"

#include <gtest/gtest.h>

namespace {

// Dates read off a printed almanac: new years, the day before, leap months,
// the 30th of a long month and the festival days people check.
TEST(LunarMonthDay, NamesTheLunarMonthAndDay) {
    const struct {
        QDate day;
        const char* lunar;
    } cases[] = {
        {QDate(2026, 12, 13), "冬月初五"},  {QDate(2026, 12, 9), "冬月初一"},
        {QDate(2026, 2, 17), "正月初一"},   {QDate(2026, 2, 16), "腊月廿九"},
        {QDate(2025, 1, 29), "正月初一"},   {QDate(2027, 1, 7), "冬月三十"},
        {QDate(2024, 9, 17), "八月十五"},   {QDate(2025, 5, 31), "五月初五"},
        {QDate(2025, 6, 25), "六月初一"},   {QDate(2025, 7, 25), "闰六月初一"},
        {QDate(2023, 3, 22), "闰二月初一"}, {QDate(2020, 5, 23), "闰四月初一"},
        {QDate(2025, 8, 13), "闰六月二十"}, {QDate(2025, 8, 4), "闰六月十一"},
        {QDate(2025, 8, 18), "闰六月廿五"}, {QDate(2025, 1, 28), "腊月廿九"},
        {QDate(2024, 2, 19), "正月初十"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::lunarMonthDay(c.day), QString::fromUtf8(c.lunar))
            << c.day.toString().toStdString();
}

TEST(LunarMonthDay, InvalidDateGivesNothing) {
    EXPECT_TRUE(util::lunarMonthDay(QDate()).isEmpty());
}

} // namespace
