/*
 * Tests the building link strip. strip_layout::place computes link positions, BuildingStrip wraps
 * its links to the available width and reports a click through buildingChosen, and buildingCodes
 * reads the building list from the database.
 */
#include "building_codes.h"
#include "building_strip.h"
#include "qt_print.h"
#include "strip_layout.h"
#include "temp_data.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(StripLayoutTest, LinksFollowEachOtherAndWrapBeforeTheRightEdge) {
    struct Case {
        std::vector<int> widths;
        int stripWidth;
        int lineHeight;
        std::vector<QPoint> expected;
    };
    const Case cases[] = {
        // 8 + 50 + 17 = 75; 75 + 40 = 115 ends 30 short of 145: still fits
        {{50, 40}, 145, 15, {{8, 6}, {75, 6}}},
        // one pixel narrower: within 30 of the edge, so a new line
        {{50, 40}, 144, 15, {{8, 6}, {8, 23}}},
        {{50, 40, 40, 40}, 100, 15, {{8, 6}, {8, 23}, {8, 42}, {8, 61}}},
        // a taller font widens the line steps
        {{50, 40, 40}, 100, 22, {{8, 6}, {8, 28}, {8, 50}}},
        // a link wider than the strip still starts its own line only once
        {{500}, 100, 15, {{8, 6}}},
    };
    // place takes the link widths, the strip width and a line height, and returns each link's
    // top-left corner in order.
    for (const Case& c : cases)
        EXPECT_EQ(strip_layout::place(c.widths, c.stripWidth, c.lineHeight), c.expected);
}

TEST(BuildingStripTest, WrapsWhenNarrowAndTellsTheChosenBuilding) {
    BuildingStrip strip;
    strip.setBuildings({"A栋", "B栋", "C栋", "D栋", "E栋"});
    strip.resize(1000, strip.heightForWidth(1000));
    strip.show();
    for (const QString& code : strip.buildings())
        EXPECT_EQ(strip.lineOf(code), 0);
    const int oneLine = strip.heightForWidth(1000);

    strip.resize(160, strip.heightForWidth(160));
    EXPECT_GT(strip.lineOf("E栋"), 1);
    EXPECT_GT(strip.heightForWidth(160), oneLine);
    for (const QString& code : strip.buildings()) // every link fully inside
        EXPECT_TRUE(strip.rect().contains(strip.link(code)->geometry())) << code.toStdString();

    QSignalSpy chosen(&strip, &BuildingStrip::buildingChosen);
    // Clicking a building sends its code, and clicking the all-buildings link sends an empty
    // string; link({}) is that all-buildings link.
    QTest::mouseClick(strip.findChild<StripLink*>("building_C栋"), Qt::LeftButton);
    QTest::mouseClick(strip.findChild<StripLink*>("allBuildings"), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("C栋"));
    EXPECT_EQ(chosen[1][0].toString(), QString());
    EXPECT_EQ(strip.link({})->text(), QStringLiteral("全部楼栋"));
}

// Only flag 16 rows with a code in expand4 are listed, sorted: the flag 13 row and the row without
// expand4 are left out.
TEST(BuildingCodesTest, ListsBuildingsInCodeOrder) {
    TempData data;
    auto db = data.openDb();
    db->insert("baseinfo", {{"id", 1}, {"flag", 16}, {"expand4", "B栋"}});
    db->insert("baseinfo", {{"id", 2}, {"flag", 16}, {"expand4", "A栋"}});
    db->insert("baseinfo", {{"id", 3}, {"flag", 13}, {"expand4", "户型"}});
    db->insert("baseinfo", {{"id", 4}, {"flag", 16}});
    EXPECT_EQ(buildingCodes(*db), (QStringList{"A栋", "B栋"}));
}
