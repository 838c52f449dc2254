/*
 * Checks PageSetup, which reads paper size and margins in millimetres from meta tags in a report
 * template's head and turns them into a Qt page layout. fromTemplate starts from A4 with 10 mm
 * margins and replaces a value only when the tag describes a usable page; pageLayout and
 * sizePoints give the device page.
 */
#include "page_setup.h"

#include <QPageSize>
#include <QRectF>
#include <gtest/gtest.h>

TEST(PageSetup, ReadsThePaperATemplateDeclares) {
    struct Case {
        QString head;
        QSizeF size;
        QMarginsF margins; // left, top, right, bottom
    };
    const QSizeF a4(210, 297);
    const QMarginsF ten(10, 10, 10, 10);
    // Meta names and attributes match in any case and order, and a size may be a paper name or
    // width x height with spaces. Four margins are read top, right, bottom, left: '1 2 3 4' gives
    // left 4, top 1, right 2, bottom 3. Unknown names, zero sizes, two margins, and margins of 50
    // on a 100 mm page all keep the defaults.
    const std::vector<Case> cases = {
        {"<title>x</title>", a4, ten},
        {R"(<meta name="page-size" content="A5">)", {148, 210}, ten},
        {R"(<meta name="page-size" content="241x140">)", {241, 140}, ten},
        {R"(<META CONTENT='210 x 99.5' NAME='page-size'>)", {210, 99.5}, ten},
        {R"(<meta name="page-margins" content="5">)", a4, {5, 5, 5, 5}},
        {R"(<meta name="page-margins" content="1 2 3 4">)", a4, {4, 1, 2, 3}},
        // What cannot be a page keeps the default.
        {R"(<meta name="page-size" content="huge">)", a4, ten},
        {R"(<meta name="page-size" content="0x0">)", a4, ten},
        {R"(<meta name="page-margins" content="1 2">)", a4, ten},
        {R"(<meta name="page-size" content="100x100"><meta name="page-margins" content="50">)",
         {100, 100},
         ten},
    };
    for (const Case& c : cases) {
        const PageSetup page = PageSetup::fromTemplate("<html><head>" + c.head + "</head></html>");
        EXPECT_EQ(page.sizeMm, c.size) << c.head.toStdString();
        EXPECT_EQ(page.marginsMm, c.margins) << c.head.toStdString();
    }
}

TEST(PageSetup, TheDevicePageIsThePaperWithoutMargins) {
    PageSetup wide;
    wide.sizeMm = {241, 140};
    const QPageLayout layout = wide.pageLayout();
    // The 241 by 140 mm paper is wider than tall, so the layout turns landscape.
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    EXPECT_NEAR(full.width(), 241, 0.1);
    EXPECT_NEAR(full.height(), 140, 0.1);
    EXPECT_EQ(layout.margins(), QMarginsF());
    // 241 mm at 72 points per 25.4 mm inch is 241 / 25.4 * 72, about 683.15 points.
    EXPECT_NEAR(wide.sizePoints().width(), 683.15, 0.01);
}
