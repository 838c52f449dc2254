/*
 * Writes and reads "yyyy-MM-dd" by hand for the years 1000 to 9999 and hands every other case to
 * Qt, so each result equals Qt's.
 */
#include "stored_dates.h"

namespace storedDates {

namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd");

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The number of digits [from, from + count), or -1 when one is not an ASCII digit.
int digits(QStringView text, int from, int count) {
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        // Callers pass only ranges inside a ten-character view, so every index is in range.
        if (!isAsciiDigit(text[i]))
            return -1;
        n = n * 10 + (text[i].unicode() - u'0');
    }
    return n;
}

void put(char16_t* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<char16_t>(u'0' + value % 10);
}

} // namespace

QString text(QDate date) {
    // Invalid dates and years outside 1000-9999 go to Qt's formatter, so their text is exactly
    // Qt's.
    if (!date.isValid() || date.year() < 1000 || date.year() > 9999)
        return date.toString(kFormat);
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    QString out(10, Qt::Uninitialized);
    // Writes straight into the ten uninitialized units: 2024, 3, 5 becomes "2024-03-05", with the
    // dashes at 4 and 7.
    auto* p = reinterpret_cast<char16_t*>(out.data());
    put(p, year, 4);
    p[4] = u'-';
    put(p + 5, month, 2);
    p[7] = u'-';
    put(p + 8, day, 2);
    return out;
}

QDate parse(QStringView text) {
    const QStringView day = text.left(10);
    if (day.size() == 10 && day[4] == u'-' && day[7] == u'-') {
        const int y = digits(day, 0, 4);
        const int m = digits(day, 5, 2);
        const int d = digits(day, 8, 2);
        // m >= 0 and d >= 0 drop the -1 that digits returns for a non-digit, and QDate::isValid
        // rejects a month 0 or a 31 February. A year below 1000 also falls through to Qt's parser.
        if (y >= 1000 && m >= 0 && d >= 0 && QDate::isValid(y, m, d))
            return QDate(y, m, d);
    }
    return QDate::fromString(day.toString(), kFormat);
}

} // namespace storedDates
