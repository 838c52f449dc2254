/*
 * Writes an amount in Chinese capital numerals in two forms. chineseMoney checks the text and
 * strips its leading zeros, then integerWords builds the yuan part and fractionWords the 角 and 分
 * part; units go only on non-zero digits, and runs of zeros shrink to a single 零.
 * chineseMoneyDigits turns the amount into whole fen and writes every digit with its unit. The
 * Money overloads go through Money::toString and Money::fen.
 */
#include "util/money_words.h"

#include <cmath>
#include <cstdio>

namespace util {

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QChar kZero = kDigits.at(0);
const QChar kWan = QChar(0x4E07);  // 万
const QChar kYi = QChar(0x4EBF);   // 亿
const QChar kYuan = QChar(0x5143); // 元

// Integer digits a capital text can carry: up to 万亿.
constexpr int kMaxIntegerDigits = 13;

bool isAsciiDigits(QStringView text) {
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool isAllZero(QStringView text) {
    for (QChar c : text) {
        if (c != u'0')
            return false;
    }
    return true;
}

QChar digitChar(QChar asciiDigit) {
    return kDigits.at(asciiDigit.unicode() - u'0');
}

// The unit of a non-zero digit at position i from the right. 万 of the
// 十万..千万 places is written once, with the first of them that is not zero.
QString unitOf(int i, const QString& builtSoFar) {
    static const QString small = QStringLiteral("拾佰仟万");
    if (i >= 1 && i <= 4)
        return small.at(i - 1);
    if (i >= 5 && i <= 7) {
        QString unit = small.at(i - 5);
        if (!builtSoFar.contains(kWan))
            unit += kWan;
        return unit;
    }
    if (i >= 9 && i <= 12)
        return small.at(i - 9);
    return {};
}

void removeFirst(QString& text, const QString& part) {
    const qsizetype at = text.indexOf(part);
    if (at >= 0)
        text.remove(at, part.size());
}

// digits: no leading zeros except the single "0".
QString integerWords(const QString& digits) {
    QString text;
    const auto n = digits.size();
    for (int i = 0; i < n; ++i) {
        const QChar digit = digits.at(n - 1 - i);
        if (i == n - 1 && digit == u'0')
            text = kZero;
        text.prepend(digitChar(digit) + (digit == u'0' ? QString() : unitOf(i, text)));
        // The digit of the 亿 place was just prepended at index 0, so 亿 goes right after it. For
        // 100000000 this gives 壹亿零零零零零零零零, which the cleanup turns into 壹亿.
        if (i == 8)
            text.insert(1, kYi);
    }
    const QString twoZeros = QString(2, kZero);
    // Each pass deletes one 零 of a pair, so any run of zeros ends as a single 零.
    for (qsizetype at = text.indexOf(twoZeros); at >= 0; at = text.indexOf(twoZeros))
        text.remove(at, 1);
    if (text.endsWith(kZero))
        text.chop(1);
    const qsizetype zeroYi = text.indexOf(QString(kZero) + kYi);
    if (zeroYi >= 0)
        text.remove(zeroYi, 1);
    return text;
}

// decimals holds at least one digit, and only the first two count. Traces: "00" gives 元整, "50"
// gives 元伍角, "05" gives 元伍分, and "0" gives 元零角, which becomes 元 and then 元整.
QString fractionWords(const QString& decimals) {
    QString text = QString(kYuan) + digitChar(decimals.at(0)) + QStringLiteral("角");
    if (decimals.size() >= 2)
        text += digitChar(decimals.at(1)) + QStringLiteral("分");
    if (text.contains(QStringLiteral("零角零分"))) {
        removeFirst(text, QStringLiteral("零角零分"));
        text += QStringLiteral("整");
    }
    removeFirst(text, QStringLiteral("零角"));
    removeFirst(text, QStringLiteral("零分"));
    // "12.0" is as whole as "12.00".
    if (text.endsWith(kYuan))
        text += QStringLiteral("整");
    return text;
}

// fenDigits is the amount in fen: the last digit takes 分, the one before it 角, and so on
// leftwards. 1250 gives 壹拾贰元伍角零分. More than the 15 units gives the empty text.
QString digitByDigit(bool negative, const QString& fenDigits) {
    static const QString units = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");
    const auto n = fenDigits.size();
    if (n > units.size())
        return {};
    QString text = (negative && !isAllZero(fenDigits)) ? QStringLiteral("负") : QString();
    for (qsizetype k = 0; k < n; ++k) {
        text += digitChar(fenDigits.at(k));
        text += units.at(n - 1 - k);
    }
    return text;
}

} // namespace

QString chineseMoney(const QString& amount) {
    QString text = amount.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);

    const qsizetype dot = text.indexOf(u'.');
    QString integer = dot < 0 ? text : text.left(dot);
    const QString decimals = dot < 0 ? QString() : text.mid(dot + 1);
    // A second dot, a letter or a sign other than one leading "-" fails here.
    if (!isAsciiDigits(integer) || !isAsciiDigits(decimals))
        return {};

    // Leading zeros would otherwise wipe the digits already written.
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    if (integer.size() > kMaxIntegerDigits)
        return {};

    QString words = integerWords(integer);
    words += decimals.isEmpty() ? QStringLiteral("元整") : fractionWords(decimals);

    // Only the first two decimals count, so "-0.00" and "-0.004" get no 负.
    const bool zero = isAllZero(integer) && isAllZero(decimals.left(2));
    return (negative && !zero) ? QStringLiteral("负") + words : words;
}

QString chineseMoney(Money amount) {
    return chineseMoney(amount.toString());
}

QString chineseMoneyDigits(double amount) {
    if (!std::isfinite(amount))
        return {};
    const bool negative = !(amount >= 0);
    const double fen = std::fabs(amount) * 100;
    // 1e15 fen is 10^13 yuan, which is also the first amount with more digits than digitByDigit
    // has units.
    if (fen >= 1e15)
        return {};
    char buffer[32];
    // "%.0f" rounds to whole fen.
    std::snprintf(buffer, sizeof buffer, "%.0f", fen);
    return digitByDigit(negative, QString::fromLatin1(buffer));
}

QString chineseMoneyDigits(Money amount) {
    const std::int64_t fen = amount.fen();
    // The negation is done in unsigned arithmetic, so the most negative int64 does not overflow.
    const auto magnitude =
        fen < 0 ? 0 - static_cast<std::uint64_t>(fen) : static_cast<std::uint64_t>(fen);
    return digitByDigit(fen < 0, QString::number(magnitude));
}

} // namespace util
