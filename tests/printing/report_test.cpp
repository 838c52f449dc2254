/*
 * Tests prepareReport, which fills a named HTML template once per row and lays the result out on
 * the page size its page-size meta declares. The template comes from the data folder's report/ or
 * else the shipped one. Each fill uses the row's columns, the given variables and cs values. The
 * fixture builds on PrintData, whose fixed clock makes print_time exact. One test saves a PDF and
 * reads it back with poppler's tools to check its pages, paper and text.
 */
#include "../ui/qt_print.h"
#include "poppler.h"
#include "print_fixture.h"
#include "report_builder.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct PrepareReportTest : ::testing::Test {
    PrintData print;

    // Sends the template name, rows and variables to prepareReport as one request against the
    // fixture's data module.
    PreparedReport prepared(const QString& name, std::vector<Row> rows,
                            QVariantMap variables = {}) {
        return prepareReport(print.tdm, {name, std::move(rows), std::move(variables)});
    }
};

} // namespace

TEST_F(PrepareReportTest, FillsTheTemplateOncePerRowWithColumnsVariablesAndTheCompany) {
    print.writeTemplate("Slip", "<html><head><meta name=\"page-size\" content=\"A5\"></head>"
                                "<body><p>{{cs_comp}} {{cs_lxdh}} {{print_time}}</p>"
                                "<p>{{code}}：{{dxze1}} {{memo_kdr}}</p></body></html>");
    const PreparedReport r = prepared(
        "Slip", {rowOf({{"code", "A栋#101"}, {"dxze1", 100}}), rowOf({{"code", "A栋#102"}})},
        {{"dxze1", "壹佰元整"}, {"memo_kdr", "张会计"}});
    ASSERT_TRUE(r.report) << r.error.toStdString();
    EXPECT_EQ(r.report->pageCount(), 2);
    // A5 is 148 by 210 millimetres, so a named paper size maps to its ISO dimensions.
    EXPECT_EQ(r.report->page().sizeMm, QSizeF(148, 210));
    const QString text = r.report->plainText();
    EXPECT_TRUE(text.contains("澄岭公寓管理有限公司 0571-88886666 2024-03-05 10:20:30"))
        << text.toStdString();
    // The named variable wins over the column of the same name.
    EXPECT_TRUE(text.contains("A栋#101：壹佰元整 张会计")) << text.toStdString();
    // Two rows give two pages, and each shows the named dxze1 instead of the first row's column
    // value of 100.
    EXPECT_TRUE(text.contains("A栋#102：壹佰元整 张会计")) << text.toStdString();
}

TEST_F(PrepareReportTest, ALongRowTakesThePagesItNeeds) {
    print.writeTemplate("List", "<meta name=\"page-size\" content=\"100x60\">"
                                "<p>{{text}}</p>");
    const PreparedReport r =
        prepared("List", {rowOf({{"text", QString("很长的说明。").repeated(400)}}),
                          rowOf({{"text", "短"}})});
    ASSERT_TRUE(r.report) << r.error.toStdString();
    // The first row repeats its sentence 400 times on a 100 by 60 mm page. It must therefore run
    // on over several pages instead of being held to one page per row.
    EXPECT_GT(r.report->pageCount(), 3);
}

TEST_F(PrepareReportTest, TheDataFolderTemplateWinsOverTheShippedOne) {
    const std::vector<Row> rows = {rowOf(depositSlip())};
    const PreparedReport shipped = prepared("Deposit", rows);
    ASSERT_TRUE(shipped.report) << shipped.error.toStdString();
    EXPECT_TRUE(shipped.report->plainText().contains("订房定金收据"));

    print.writeTemplate("Deposit", "<p>本店自己的定金单 {{dj_h}}</p>");
    const PreparedReport own = prepared("Deposit", rows);
    ASSERT_TRUE(own.report) << own.error.toStdString();
    // The data-folder template replaces the shipped one entirely, so nothing of the shipped
    // receipt remains in the text.
    EXPECT_EQ(own.report->plainText(), "本店自己的定金单 Djd0000007");
}

TEST_F(PrepareReportTest, FailuresSayWhatIsWrong) {
    print.writeTemplate("Broken", "<p>{{#name}}</p>");
    struct Case {
        QString name;
        std::vector<Row> rows;
        QString errorStart;
    };
    // An empty row list gives kNothingToPrint. A name that climbs out with ../ counts as not
    // found. A section opened and never closed is reported as a template error naming the
    // template.
    const std::vector<Case> cases = {
        {"Deposit", {}, kNothingToPrint},
        {"Nope", {rowOf({{"a", 1}})}, "没有找到打印模板：report/Nope.html"},
        {"../report/Deposit", {rowOf({{"a", 1}})}, "没有找到打印模板"},
        {"Broken", {rowOf({{"a", 1}})}, "打印模板Broken有错误："},
    };
    for (const Case& c : cases) {
        const PreparedReport r = prepared(c.name, c.rows);
        EXPECT_FALSE(r.report) << c.name.toStdString();
        EXPECT_TRUE(r.error.startsWith(c.errorStart)) << r.error.toStdString();
    }
}

TEST_F(PrepareReportTest, SavesThePagesAsAPdfOfTheDeclaredPaper) {
    print.writeTemplate("Wide",
                        "<meta name=\"page-size\" content=\"241x93\"><p>第{{n}}页 中文</p>");
    const PreparedReport r = prepared("Wide", {rowOf({{"n", 1}}), rowOf({{"n", 2}})});
    ASSERT_TRUE(r.report) << r.error.toStdString();
    const QString pdf = print.data.file("wide.pdf");
    const util::TextResult saved = r.report->savePdf(pdf);
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    const auto info = pdfInfo(pdf);
    const auto text = pdfText(pdf);
    // The PDF is already saved at this point, and only its inspection needs poppler-utils. Without
    // them the test is skipped instead of failed.
    if (!info || !text)
        GTEST_SKIP() << "poppler-utils are not installed";
    EXPECT_TRUE(info->contains(QRegularExpression("Pages:\\s+2\\b"))) << info->toStdString();
    // Points are millimetres times 72/25.4: 241 mm gives 683.15 and 93 mm gives 263.6, shown
    // rounded as 683 x 264.
    EXPECT_TRUE(info->contains("683 x 264 pts")) << info->toStdString(); // 241 x 93 mm
    EXPECT_TRUE(text->contains("第1页 中文")) << text->toStdString();
    EXPECT_TRUE(text->contains("第2页 中文")) << text->toStdString();

    // A missing folder makes savePdf return a failed result whose message begins with the
    // save-failure text.
    const util::TextResult refused = r.report->savePdf(print.data.file("no/such/folder/x.pdf"));
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.startsWith("保存PDF文件失败：")) << refused.error.toStdString();
}
