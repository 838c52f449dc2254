/*
 * Holds storedDates to Qt's own yyyy-MM-dd conversion. It covers writing and reading every day
 * from 1900 to 2100, writing invalid and far-off years, and reading malformed or extended text.
 * kFormat is the Qt pattern each result is compared with.
 */
#include "stored_dates.h"

#include <gtest/gtest.h>

namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd");

TEST(StoredDates, EveryDayOfTwoCenturiesRoundTripsAsQtWritesAndReadsIt) {
    for (QDate d(1900, 1, 1); d <= QDate(2100, 12, 31); d = d.addDays(1)) {
        const QString qt = d.toString(kFormat);
        // ASSERT stops at the first mismatch instead of reporting each of more than seventy
        // thousand days.
        ASSERT_EQ(storedDates::text(d), qt);
        ASSERT_EQ(storedDates::parse(qt), d) << qt.toStdString();
    }
}

TEST(StoredDates, DatesOutsideTheUsualYearsAreWrittenAsQtDoes) {
    // QDate() is the invalid date, and the years -44 and 10000 lie outside four digits.
    for (const QDate d : {QDate(), QDate(1, 1, 1), QDate(999, 12, 31), QDate(1000, 1, 1),
                          QDate(9999, 12, 31), QDate(-44, 3, 15), QDate(10000, 1, 1)})
        EXPECT_EQ(storedDates::text(d), d.toString(kFormat)) << d.year();
}

TEST(StoredDates, OddTextsReadAsQtReadsThem) {
    for (const char* text : {"",
                             "abc",
                             "2024-02-29",
                             "2023-02-29",
                             "2024-13-01",
                             "2024-00-10",
                             "2024-05-00",
                             "2024-04-31",
                             "0999-05-05",
                             "0000-01-01",
                             "2024-5-5",
                             "2024-05-5",
                             "2024/05/05",
                             " 2024-05-05",
                             "2024-05-05 10:11:12",
                             "2024-05-05T10:11:12",
                             "20240505",
                             "-2024-05-05",
                             "+2024-05-05",
                             "2024-05-05x"}) {
        const QString t = QString::fromUtf8(text);
        // The expected value is Qt reading only the first ten characters. So a time after the date
        // must still give that date, while a shorter or differently separated text gives whatever
        // Qt gives for it.
        EXPECT_EQ(storedDates::parse(t), QDate::fromString(t.left(10), kFormat)) << text;
    }
    const QString fullWidth = QStringLiteral("２０２４-05-05");
    // Full-width digits are compared with Qt reading the whole text, not just its first ten
    // characters.
    EXPECT_EQ(storedDates::parse(fullWidth), QDate::fromString(fullWidth, kFormat));
}

} // namespace
