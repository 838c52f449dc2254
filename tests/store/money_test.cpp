/*
 * Pins the rules of the Money type: turning a double amount of yuan into whole fen, the separate
 * whole-yuan rule, parsing and formatting text, exact summing, and the range limit with its
 * saturation. Each table test loops over input and expected pairs and streams the input into the
 * failure message, so a failing case names itself.
 */
#include "money.h"

#include <gtest/gtest.h>

TEST(Money, TwoDecimalRounding) {
    struct Case {
        double in;
        qint64 fen;
    };
    // 1.005 and 2.675 are held in binary just below their halves, yet they expect 101 and 268 fen.
    // 0.125 is exact in binary and expects 13, not the even 12. So halves of the decimal value go
    // away from zero, and -2.675 likewise gives -268.
    const Case cases[] = {
        {0.0, 0},         {1.004, 100},       {1.005, 101}, {2.675, 268},   {-2.675, -268},
        {1600.0, 160000}, {1234.565, 123457}, {0.125, 13},  {19.999, 2000}, {1e-12, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::fromYuan(c.in).fen(), c.fen) << c.in;
}

TEST(Money, WholeUnitRuleAddsOneFenThenRoundsHalfToEven) {
    struct Case {
        double in;
        qint64 yuan;
    };
    // x + 0.01 turns exact halves into values just above the half: they go up.
    const Case cases[] = {
        {2.5, 3},
        {3.5, 4},
        {2.485, 2},
        {2.48, 2},
        {2.6, 3},
        {1375.0, 1375},
        {-2.5, -2},
        {0.0, 0},
        {7599.5, 7600},
        // x + 0.01 lands exactly on a half: ties go to the even unit, not away from zero.
        {2.49, 2},
        {0.49, 0},
        {3.49, 4},
        {-2.51, -2},
        {-0.51, 0},
        {-3.51, -4},
        {-2.49, -2},
        {-0.49, 0},
        {-3.49, -3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::wholeUnits(c.in).fen(), c.yuan * 100) << c.in;
}

TEST(Money, ParseAndFormat) {
    // An empty string parses to zero rather than to no value, which is why the optional is
    // dereferenced directly.
    EXPECT_EQ(Money::parse(QString())->fen(), 0);
    EXPECT_EQ(Money::parse(QStringLiteral(" 12.5 "))->fen(), 1250);
    EXPECT_EQ(Money::parse(QStringLiteral("-3"))->toString(), QStringLiteral("-3.00"));
    EXPECT_FALSE(Money::parse(QStringLiteral("12a")).has_value());
    EXPECT_FALSE(Money::parse(QStringLiteral("inf")).has_value());
    EXPECT_EQ(Money::fromFen(5).toString(), QStringLiteral("0.05"));
    EXPECT_EQ(Money::fromFen(-5).toString(), QStringLiteral("-0.05"));
}

TEST(Money, SumsAreExact) {
    Money total;
    // Adding 0.1 a thousand times in double arithmetic drifts from 100. As whole fen, each step
    // adds exactly 10, so the total is exactly 10000 fen.
    for (int i = 0; i < 1000; ++i)
        total += Money::fromYuan(0.1);
    EXPECT_EQ(total, Money::fromYuan(100.0));
}

TEST(Money, AmountsBeyondTheLimitAreRefusedNotWrapped) {
    // 9999999999999.99 yuan is 999999999999999 fen, the largest amount accepted. 1e13 yuan is one
    // fen beyond it.
    EXPECT_TRUE(Money::fits(9999999999999.99));
    EXPECT_FALSE(Money::fits(1e13));
    EXPECT_FALSE(Money::fits(-1e13));
    EXPECT_FALSE(Money::fits(1e20));
    EXPECT_FALSE(Money::parse(QStringLiteral("1e20")).has_value());
    EXPECT_FALSE(Money::parse(QStringLiteral("-10000000000000")).has_value());
    EXPECT_EQ(Money::parse(QStringLiteral("9999999999999.99"))->fen(), 999999999999999);
    // A computed amount that escapes every check saturates with its sign.
    EXPECT_GT(Money::fromYuan(1e20).fen(), 0);
    EXPECT_LT(Money::fromYuan(-1e20).fen(), 0);
    // wholeUnits saturates with the sign in the same way as fromYuan.
    EXPECT_GT(Money::wholeUnits(1e20).fen(), 0);
}
