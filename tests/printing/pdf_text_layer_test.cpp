#include "pdf_text_layer.h"

#include <QFont>
#include <gtest/gtest.h>

TEST(PdfTextLayer, NamesGlyphsByTheCommonIdeographTheyDraw) {
    const QFont font(QStringLiteral("Noto Sans CJK SC"));
    struct Case {
        const char* map;
        const char* expected;
    };
    // ⽇ U+2F47 -> 日 U+65E5, ⻆ U+2EC6 -> 角 U+89D2, ⾦ U+2FA6 -> 金 U+91D1; the
    // glyph numbers on the left and other code points stay as they are.
    const std::vector<Case> cases = {
        {"2 beginbfchar\n<2F47> <2F47>\n<0004> <0030>\nendbfchar\n",
         "2 beginbfchar\n<2F47> <65E5>\n<0004> <0030>\nendbfchar\n"},
        {"1 beginbfrange\n<0005> <0007> [<2EC6> <8D39> <2FA6> ]\nendbfrange\n",
         "1 beginbfrange\n<0005> <0007> [<89D2> <8D39> <91D1> ]\nendbfrange\n"},
        {"1 beginbfrange\n<0008> <0008> <2F47>\nendbfrange\n",
         "1 beginbfrange\n<0008> <0008> <65E5>\nendbfrange\n"},
        // A range counting up from a radical would rename its neighbours too.
        {"1 beginbfrange\n<0008> <0009> <2F47>\nendbfrange\n",
         "1 beginbfrange\n<0008> <0009> <2F47>\nendbfrange\n"},
        {"no map <2F47> here", "no map <2F47> here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withCommonIdeographs(c.map, font), QByteArray(c.expected)) << c.map;
}
