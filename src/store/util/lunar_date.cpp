/*
 * Converts a civil date into its Chinese lunar month and day through an ICU calendar created for
 * the locale "zh_CN@calendar=chinese". Two helpers turn the numbers the calendar returns into the
 * written month and day, and a leap month gets the prefix 闰.
 */
#include "lunar_date.h"

#include <QDateTime>

#include <memory>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace util {

namespace {

// month is 1-based, so entry month-1 is used; months 11 and 12 are written 冬 and 腊, not 十一 and 十二.
QString monthName(int month) { // 1..12
    static const char* const names[] = {"正", "二", "三", "四", "五", "六",
                                        "七", "八", "九", "十", "冬", "腊"};
    return QString::fromUtf8(names[month - 1]) + QStringLiteral("月");
}

// day/10 picks the prefix and day%10 the digit: 4 gives 初四, 15 gives 十五, 29 gives 廿九. Days 10, 20
// and 30 are returned first because their digit entry is empty, so 初, 十 or 廿 alone would remain,
// and 30/10 would index past tens.
QString dayName(int day) { // 1..30
    static const char* const digits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    if (day == 10)
        return QStringLiteral("初十");
    if (day == 20)
        return QStringLiteral("二十");
    if (day == 30)
        return QStringLiteral("三十");
    static const char* const tens[] = {"初", "十", "廿"};
    return QString::fromUtf8(tens[day / 10]) + QString::fromUtf8(digits[day % 10]);
}

} // namespace

QString lunarMonthDay(QDate date) {
    if (!date.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale("zh_CN@calendar=chinese"), status));
    if (U_FAILURE(status) || !calendar)
        return {};
    // The calendar reckons the new moons in China's time itself; noon UTC of
    // the civil day only names which day is meant.
    const QDateTime noon(date, QTime(12, 0), Qt::UTC);
    calendar->setTime(static_cast<UDate>(noon.toMSecsSinceEpoch()), status);
    // UCAL_MONTH counts from 0, hence the +1. A leap month repeats the number of the month before
    // it, so the leap flag is read separately.
    const int month = calendar->get(UCAL_MONTH, status) + 1;
    const bool leap = calendar->get(UCAL_IS_LEAP_MONTH, status) != 0;
    const int day = calendar->get(UCAL_DATE, status);
    if (U_FAILURE(status) || month < 1 || month > 12 || day < 1 || day > 30)
        return {};
    return (leap ? QStringLiteral("闰") : QString()) + monthName(month) + dayName(day);
}

} // namespace util
