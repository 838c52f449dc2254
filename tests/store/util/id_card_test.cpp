/*
 * Tests checkIdNumber, which accepts an 18- or 15-character identity number and fills a
 * TIDNumInfo, and idCheckCharacter, which derives the final character of an 18-character number
 * from its first 17.
 */
#include "util/id_card.h"

#include <gtest/gtest.h>

namespace {

struct IdCase {
    const char* number;
    int lengthKind;
    QDate birth;
    int sex;
    int checkState;
};

TEST(CheckIdNumber, ReadsValidNumbers) {
    // lengthKind is 1 for 18 characters and 0 for 15. An even sequence digit (the 17th of 18, the
    // last of 15) gives sex 2, and an odd one gives 1. A 15-character number puts 19 before its
    // two-digit year and gets checkState 0, while a matching check character, X or x, gives 2.
    const IdCase cases[] = {
        {"11010519491231002X", 1, QDate(1949, 12, 31), 2, 2},
        {"11010519491231002x", 1, QDate(1949, 12, 31), 2, 2},
        {"320102199001011232", 1, QDate(1990, 1, 1), 1, 2},
        {"320102200002291243", 1, QDate(2000, 2, 29), 2, 2},
        {"110105491231002", 0, QDate(1949, 12, 31), 2, 0},
        {"320102900101123", 0, QDate(1990, 1, 1), 1, 0},
    };
    for (const auto& c : cases) {
        util::TIDNumInfo info;
        // The stale region name must be cleared, since a successful check leaves regionName empty.
        info.regionName = QStringLiteral("stale");
        ASSERT_TRUE(util::checkIdNumber(QString::fromLatin1(c.number), info)) << c.number;
        EXPECT_EQ(info.lengthKind, c.lengthKind) << c.number;
        EXPECT_EQ(info.regionCode, QString::fromLatin1(c.number).left(6)) << c.number;
        EXPECT_EQ(info.regionName, QString()) << c.number;
        EXPECT_EQ(info.birthDate, c.birth) << c.number;
        EXPECT_EQ(info.sex, c.sex) << c.number;
        EXPECT_EQ(info.checkState, c.checkState) << c.number;
    }
}

TEST(CheckIdNumber, RefusesWhatCannotBeANumber) {
    const char* bad[] = {
        "320102199001011233",  // wrong check digit
        "11010519491231002Y",  // not X
        "320102199002301231",  // 30 February, check digit right
        "320102199013011237",  // month 13
        "320102000229123",     // 1900 was no leap year
        "320102199001011",     // 15 characters: month 90
        "32010219900101123",   // 17 characters
        "3201021990010112321", // 19 characters
        "",
        "3201021990010112X2", // X inside
        "32010X199001011232",
        "32010219900101123２", // full-width digit
        "1101054912310X2",     // 15 characters with a letter
        "000000000000000000",  // year 0000 does not exist
    };
    for (const char* number : bad) {
        util::TIDNumInfo info;
        EXPECT_FALSE(util::checkIdNumber(QString::fromUtf8(number), info)) << number;
        // On any refusal the whole TIDNumInfo equals a default one, so no field keeps a partial
        // value.
        EXPECT_EQ(info, util::TIDNumInfo{}) << number;
    }
}

TEST(CheckIdNumber, CheckCharacterFollowsTheWeightedSum) {
    // The three cases cover the letter X, a non-zero digit and 0 as results.
    EXPECT_EQ(util::idCheckCharacter(u"11010519491231002"), u'X');
    EXPECT_EQ(util::idCheckCharacter(u"32010219900101123"), u'2');
    EXPECT_EQ(util::idCheckCharacter(u"11010119800101001"), u'0');
}

} // namespace
