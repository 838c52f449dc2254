/*
 * Checks the two ways of writing a money amount in Chinese capital numerals. chineseMoney reads
 * text or a Money value the way receipts write it: runs of zeros fold into one 零 and whole amounts
 * end in 整. chineseMoneyDigits writes every place, from the highest non-zero one down to 分, each
 * with its unit. Each table-driven test tags a failure with its input, so one bad case does not
 * hide the others.
 */
#include "util/money_words.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct TextCase {
    const char* amount;
    const char* words;
};

// Amounts under one yuan keep the bare 元. The 12.345 case shows the third decimal does not change
// the 分 digit. 9999999999999 is the largest amount that still has a reading.
TEST(ChineseMoney, WritesAmountsAsOnReceipts) {
    const TextCase cases[] = {
        {"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
        {"1234.00", "壹仟贰佰叁拾肆元整"},
        {"1234.50", "壹仟贰佰叁拾肆元伍角"},
        {"1234", "壹仟贰佰叁拾肆元整"},
        {"1234.05", "壹仟贰佰叁拾肆元伍分"},
        {"100000", "壹拾万元整"},
        {"-5", "负伍元整"},
        {" 12.3 ", "壹拾贰元叁角"},
        {"0.50", "元伍角"},
        {"0", "元整"},
        {"0.00", "元整"},
        {"12.345", "壹拾贰元叁角肆分"},
        {"10001", "壹万零壹元整"},
        {"1010101", "壹佰零壹万零壹佰零壹元整"},
        {"101000", "壹拾万零壹仟元整"},
        {"11000000", "壹仟壹佰万元整"},
        {"100000000", "壹亿元整"},
        {"100000001", "壹亿零壹元整"},
        {"101000000", "壹亿零壹佰万元整"},
        {"110000000", "壹亿壹仟万元整"},
        {"1000010000", "壹拾亿零壹万元整"},
        {"1000000000", "壹拾亿元整"},
        {"12345678901.23", "壹佰贰拾叁亿肆仟伍佰陆拾柒万捌仟玖佰零壹元贰角叁分"},
        {"1000100000000", "壹万零壹亿元整"},
        {"9999999999999", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::chineseMoney(QString::fromUtf8(c.amount)), QString::fromUtf8(c.words))
            << c.amount;
}

// Inputs the plain digit walk would misread.
TEST(ChineseMoney, KeepsTheReadingRightWhereTheDigitWalkWouldNot) {
    // Each case is an input whose digits alone would give the wrong words. Ten to the thirteenth
    // gives empty text rather than a cut-off reading.
    const TextCase cases[] = {
        {"05", "伍元整"},                 // a leading zero used to wipe the digits
        {"1234.0", "壹仟贰佰叁拾肆元整"}, // one zero decimal is still whole
        {"7.", "柒元整"},
        {"-0.00", "元整"},      // no "负" before nothing
        {"10000000000000", ""}, // 10^13 and above has no reading
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::chineseMoney(QString::fromUtf8(c.amount)), QString::fromUtf8(c.words))
            << c.amount;
}

// All of these give a null QString, not a reading: any sign other than one leading minus,
// separators, exponents, full-width digits and a second point.
TEST(ChineseMoney, RejectsTextThatIsNoAmount) {
    for (const char* text : {"abc", "12a", "1,234", "1.2.3", "+5", "--5", "1e5", "１２"})
        EXPECT_EQ(util::chineseMoney(QString::fromUtf8(text)), QString()) << text;
}

TEST(ChineseMoney, MoneyValuesReadLikeTheirText) {
    EXPECT_EQ(util::chineseMoney(Money::fromFen(123456)),
              QStringLiteral("壹仟贰佰叁拾肆元伍角陆分"));
    EXPECT_EQ(util::chineseMoney(Money::fromFen(-150)), QStringLiteral("负壹元伍角"));
}

struct DigitCase {
    double amount;
    const char* words;
};

// Unlike chineseMoney, zeros inside the amount keep their unit (零拾, 零角), and 0 comes down to 零分
// alone.
TEST(ChineseMoneyDigits, WritesEveryDigitWithItsUnit) {
    const DigitCase cases[] = {
        {12.5, "壹拾贰元伍角零分"},
        {100.05, "壹佰零拾零元零角伍分"},
        {0.5, "伍角零分"},
        {-3, "负叁元零角零分"},
        {0, "零分"},
        {1234.56, "壹仟贰佰叁拾肆元伍角陆分"},
        {100000000, "壹亿零仟零佰零拾零万零仟零佰零拾零元零角零分"},
        {9999999999999.99, "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::chineseMoneyDigits(c.amount), QString::fromUtf8(c.words)) << c.amount;
}

TEST(ChineseMoneyDigits, HandlesWhatHasNoDigits) {
    EXPECT_EQ(util::chineseMoneyDigits(-0.001), QStringLiteral("零分")); // rounds to nothing
    EXPECT_EQ(util::chineseMoneyDigits(1e13), QString());
    EXPECT_EQ(util::chineseMoneyDigits(std::numeric_limits<double>::quiet_NaN()), QString());
    EXPECT_EQ(util::chineseMoneyDigits(std::numeric_limits<double>::infinity()), QString());
}

// Each fen count divided by 100 must render exactly like the Money value, which covers zero,
// negative and sub-yuan amounts.
TEST(ChineseMoneyDigits, MoneyValuesGiveTheSameText) {
    for (std::int64_t fen : {0LL, 5LL, 1250LL, 10005LL, -300LL, 123456789LL})
        EXPECT_EQ(util::chineseMoneyDigits(Money::fromFen(fen)),
                  util::chineseMoneyDigits(static_cast<double>(fen) / 100))
            << fen;
}

} // namespace
