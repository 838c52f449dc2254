/*
 * Text helpers for eight-digit "yyyymmdd" dates and their display form; every error comes back as
 * a TextResult failure carrying one of the header's messages.
 */
#include "util/date_text.h"

#include <cstdint>

namespace util {

namespace {

// Only eight ASCII digits reach the parser; anything else, and a date that does not exist such as
// 20211301, gives an invalid date.
QDate parseDayKey(const QString& text) {
    if (text.size() != 8)
        return {};
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return {};
    }
    return QDate::fromString(text, QStringLiteral("yyyyMMdd"));
}

} // namespace

QDate lastDayOfMonth(QDate date) {
    if (!date.isValid())
        return {};
    return QDate(date.year(), date.month(), date.daysInMonth());
}

TextResult shiftDateText(const QString& yyyymmdd, int n, int unit) {
    const QDate date = parseDayKey(yyyymmdd);
    if (!date.isValid())
        return TextResult::failure(kBadDateText);

    QDate shifted;
    switch (unit) {
    case Years:
        // A 29 February lands on the last day of the target month: 20200229 + 1 year gives
        // 20210228.
        shifted = date.addYears(n);
        break;
    case Months:
        shifted = date.addMonths(n);
        break;
    case Days:
        shifted = date.addDays(n);
        break;
    default:
        return TextResult::failure(kBadDateUnit);
    }
    // Beyond year 9999 (or before year 1) no eight-digit text exists.
    if (!shifted.isValid() || shifted.year() < 1 || shifted.year() > 9999)
        return TextResult::failure(kBadDateText);
    return TextResult::success(shifted.toString(QStringLiteral("yyyyMMdd")));
}

TextResult displayDate(const QString& integerText) {
    bool ok = false;
    const qlonglong number = integerText.toLongLong(&ok);
    if (!ok)
        return TextResult::failure(kBadDisplayDate);

    // Negated as unsigned, so the smallest qlonglong gives its magnitude without overflowing.
    const auto magnitude =
        number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    // Padded to eight, then the dash at 6 goes in before the dash at 4, so the first insert does
    // not move the second place: "20001112" to "200011-12" to "2000-11-12". Longer numbers keep
    // all their digits: 123456789 gives "1234-56-789".
    QString text = QString::number(magnitude).rightJustified(8, u'0');
    text.insert(6, u'-');
    text.insert(4, u'-');
    if (number < 0)
        text.prepend(u'-');
    return TextResult::success(text);
}

QString padLeft(const QString& text, QChar filler, int width) {
    if (width <= 0)
        return {};
    // Cut before filling, so a text longer than width loses its end: "12345", '0', 3 gives "123".
    return text.left(width).rightJustified(width, filler.isNull() ? QChar(u' ') : filler);
}

} // namespace util
