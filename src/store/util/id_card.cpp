/*
 * Checks identity-card numbers and reads them. checkIdNumber tests the characters, builds the
 * birth date from its place in the number, takes the sex from one digit's parity and, for 18
 * characters, compares the last one with idCheckCharacter.
 */
#include "util/id_card.h"

namespace util {

namespace {

bool isAsciiDigits(QStringView text) {
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int digitsValue(QStringView text) {
    return text.toString().toInt();
}

} // namespace

QChar idCheckCharacter(QStringView first17) {
    // The weighted sum of the 17 digits modulo 11 picks from the table: remainder 0 gives '1',
    // remainder 2 gives 'X'.
    static constexpr int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr char16_t checks[] = u"10X98765432";
    int sum = 0;
    // Shorter input just sums fewer digits; characters are not checked here, checkIdNumber does
    // that first.
    for (int k = 0; k < 17 && k < first17.size(); ++k)
        sum += (first17.at(k).unicode() - u'0') * weights[k];
    return QChar(checks[sum % 11]);
}

bool checkIdNumber(const QString& number, TIDNumInfo& info) {
    // Cleared first and filled from read only at the end, so every false leaves info empty.
    info = {};
    const auto length = number.size();
    if (length != 15 && length != 18)
        return false;

    const bool longForm = length == 18;
    if (longForm) {
        const QChar last = number.at(17);
        if (!isAsciiDigits(QStringView(number).left(17)) ||
            !(isAsciiDigits(QStringView(&last, 1)) || last == u'X' || last == u'x'))
            return false;
    } else if (!isAsciiDigits(number)) {
        return false;
    }

    const QStringView digits(number);
    // The 15-character form has a two-digit year at 6-7 counted from 1900; the 18-character form
    // has four digits at 6-9. Month and day follow at 8 or 10.
    const int year =
        longForm ? digitsValue(digits.mid(6, 4)) : 1900 + digitsValue(digits.mid(6, 2));
    const int at = longForm ? 10 : 8;
    const QDate birth(year, digitsValue(digits.mid(at, 2)), digitsValue(digits.mid(at + 2, 2)));
    if (!birth.isValid())
        return false;

    TIDNumInfo read;
    read.lengthKind = longForm ? 1 : 0;
    read.regionCode = number.left(6);
    read.birthDate = birth;
    // The 15th character (index 14) of the short form or the 17th (index 16) of the long one; odd
    // means 1, even means 2.
    const int sexDigit = number.at(longForm ? 16 : 14).unicode() - u'0';
    read.sex = (sexDigit % 2 == 1) ? 1 : 2;

    if (longForm) {
        // Uppercased, so a trailing x matches the 'X' the table gives.
        if (idCheckCharacter(digits.left(17)) != number.at(17).toUpper())
            return false;
        read.checkState = 2;
    }
    info = read;
    return true;
}

} // namespace util
