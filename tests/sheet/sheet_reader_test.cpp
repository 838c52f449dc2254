/*
 * Checks sheet::readFirstSheet on xlsx, xls and CSV input: the rows and cell texts it returns, how
 * Limits cut rows, columns and long texts, and which Error it reports for input it refuses. The
 * fixture sets LUANQISHE_XLS_READER in its constructor, so xls files go to the XLS_READER program.
 * It writes every generated file into its TempData directory, either through csv() or through
 * fixtures::writeXlsx. Other inputs are prebuilt files under SHEET_FIXTURES and FUZZ_CORPUS. Tests
 * compare single cells with Sheet::cell, which is expected to give an empty string for any address
 * past the end of a row or of the sheet.
 */
#include "sheet_fixtures.h"
#include "sheet_parts.h"
#include "temp_data.h"

#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

using sheet::Error;

namespace {

struct SheetReaderTest : ::testing::Test {
    TempData data;

    // The variable is set before any test body runs, so every readFirstSheet call in this file,
    // xls included, finds the reader program.
    SheetReaderTest() { qputenv("LUANQISHE_XLS_READER", XLS_READER); }

    static std::vector<QStringList> rows(const sheet::Sheet& s) { return s.rows; }
    // Writes the bytes under the given name in the temporary directory and returns the path.
    // Refusal cases pass names such as "p.xlsx" or "a.doc" so that the extension and the content
    // disagree.
    QString csv(const QByteArray& bytes, const QString& name = QStringLiteral("in.csv")) {
        writeBytes(data.file(name), bytes);
        return data.file(name);
    }
};

} // namespace

// Numbers written as doubles come back without a fraction: 13800138000.0 reads "13800138000" and
// 1.5 reads "1.5". The cell written as "=1+2|3" must read "3", the result rather than the formula.
// The empty row still counts, which gives four rows.
TEST_F(SheetReaderTest, XlsxFirstSheetWithTextNumbersAndFormulaResults) {
    const QString path = data.file("clients.xlsx");
    fixtures::writeXlsx(path, {{"客户名称", "联系电话", "身份证号"},
                               {"张三", 13800138000.0, "11010519491231002X"},
                               {},
                               {"李四", 1.5, "=1+2|3"}});
    const sheet::Sheet s = sheet::readFirstSheet(path);
    ASSERT_TRUE(s.ok()) << s.detail.toStdString();
    ASSERT_EQ(s.rows.size(), 4u);
    EXPECT_EQ(s.cell(0, 0), "客户名称");
    EXPECT_EQ(s.cell(1, 1), "13800138000");
    EXPECT_EQ(s.cell(1, 2), "11010519491231002X");
    EXPECT_EQ(s.cell(2, 0), "");
    EXPECT_EQ(s.cell(3, 1), "1.5");
    EXPECT_EQ(s.cell(3, 2), "3");
    // An address far outside the sheet gives an empty string rather than failing.
    EXPECT_EQ(s.cell(9, 9), "");
}

// Texts written as inline strings rather than through the shared-string
// table: rich-text runs joined, phonetic guides left out, rows and cells
// without an address placed after the one before; the workbook's first sheet
// is found through its relationships, not by its part's name.
TEST_F(SheetReaderTest, XlsxInlineStrings) {
    const sheet::Sheet s =
        sheet::readFirstSheet(QStringLiteral(SHEET_FIXTURES "/inline_texts.xlsx"));
    ASSERT_TRUE(s.ok()) << s.detail.toStdString();
    ASSERT_EQ(s.rows.size(), 5u);
    const struct {
        int row;
        int column;
        const char* text;
    } cells[] = {
        {0, 0, "客户名称"},
        {0, 2, "身份证号"},
        {1, 0, "张三"},
        {1, 1, "13800138000"},
        {1, 2, "11010519491231002X"},
        {2, 0, ""},
        {2, 1, "李 四"},
        {3, 0, ""},
        {4, 0, "王五"},
        {4, 2, ""},
    };
    // Row and column go into the failure message, so a wrong cell can be found in the table.
    for (const auto& c : cells)
        EXPECT_EQ(s.cell(c.row, c.column), QString::fromUtf8(c.text)) << c.row << "," << c.column;

    // Mixed with numbers, as another program exports a reading sheet.
    const sheet::Sheet reading =
        sheet::readFirstSheet(QStringLiteral(SHEET_FIXTURES "/reading_inline.xlsx"));
    ASSERT_TRUE(reading.ok()) << reading.detail.toStdString();
    ASSERT_EQ(reading.rows.size(), 3u);
    // Whole numbers such as 202406 and 140 read without a decimal part, and the text in column 13
    // shows that a cell lands at its own column even when the columns between are empty.
    EXPECT_EQ(reading.cell(1, 0), "202406");
    EXPECT_EQ(reading.cell(1, 1), "A#101");
    EXPECT_EQ(reading.cell(1, 8), "140");
    EXPECT_EQ(reading.cell(1, 13), "2024-01-05");
    EXPECT_EQ(reading.cell(2, 0), "202406");
    EXPECT_EQ(reading.cell(2, 1), "A#999");
}

// With 2 rows, 2 columns and 4 characters, row 1 keeps only "张三" and the phone number cut to
// "1380". The row message names row 3, which is maxRows + 1, and the cell message names the limit
// of 4.
TEST_F(SheetReaderTest, XlsxInlineStringsKeepToTheLimits) {
    const QString path = QStringLiteral(SHEET_FIXTURES "/inline_texts.xlsx");
    sheet::Limits limits;
    limits.maxRows = 2;
    limits.maxColumns = 2;
    limits.maxCellChars = 4;
    const sheet::Sheet s = sheet::readFirstSheet(path, limits);
    ASSERT_TRUE(s.ok()) << s.detail.toStdString();
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_TRUE(s.rowsCut);
    EXPECT_TRUE(s.cellsCut);
    EXPECT_EQ(s.rows[1], QStringList({"张三", "1380"}));
    EXPECT_EQ(sheet::describeCuts(s, limits),
              QStringList({"第3行以后未读入", "有些单元格的文字太长，只保留了前4个字。"}));
}

// Every seed the fuzz targets start from reads; the small workbook's texts
// are inline strings.
TEST_F(SheetReaderTest, FuzzSeedsRead) {
    // The expected rows are all texts, "1.5" and "42" included.
    const sheet::Sheet small =
        sheet::readFirstSheet(QStringLiteral(FUZZ_CORPUS "/sheet/small.xlsx"));
    ASSERT_TRUE(small.ok()) << small.detail.toStdString();
    ASSERT_EQ(small.rows.size(), 2u);
    EXPECT_EQ(small.rows[0], QStringList({"month", "1.5"}));
    EXPECT_EQ(small.rows[1], QStringList({"202406", "42"}));
    // These seeds are checked only for reading into at least one row, not for their contents.
    for (const char* seed : {"/sheet/reading.csv", "/sheet/clients.xls"}) {
        const sheet::Sheet s = sheet::readFirstSheet(QStringLiteral(FUZZ_CORPUS) + seed);
        EXPECT_TRUE(s.ok()) << seed << ": " << s.detail.toStdString();
        EXPECT_FALSE(s.rows.empty()) << seed;
    }
}

// Read through the child process. Row 2 is empty, and the 18-digit identity number must come back
// whole, digit for digit.
TEST_F(SheetReaderTest, XlsFirstSheet) {
    const sheet::Sheet s = sheet::readFirstSheet(QStringLiteral(SHEET_FIXTURES "/clients.xls"));
    ASSERT_TRUE(s.ok()) << s.detail.toStdString();
    ASSERT_EQ(s.rows.size(), 5u);
    EXPECT_EQ(s.cell(1, 0), "张三");
    EXPECT_EQ(s.cell(1, 1), "13800138000");
    EXPECT_EQ(s.cell(2, 0), "");
    EXPECT_EQ(s.cell(3, 2), "440106198001010012");
    EXPECT_EQ(s.cell(4, 1), "1.5");
}

// The same text is tried as UTF-8, UTF-8 with a byte-order mark and GB18030, and each must give
// identical cells. In particular, the mark must not end up in the first cell. The quoted fields
// carry a comma, a doubled quote and a bare line break, all of which stay inside one cell. The
// last line has no line break but still forms a row, and its empty middle field reads "".
TEST_F(SheetReaderTest, CsvInUtf8OrGbkWithQuotedFields) {
    const QString text = QStringLiteral("客户名称,联系电话,身份证号\r\n"
                                        "\"张,三\",138,\"多\"\"行\n文字\"\r\n"
                                        "李四,,x");
    QStringEncoder gbk("GB18030");
    for (const QByteArray& bytes : {text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
                                    QByteArray(gbk.encode(text))}) {
        const sheet::Sheet s = sheet::readFirstSheet(csv(bytes));
        ASSERT_TRUE(s.ok());
        ASSERT_EQ(s.rows.size(), 3u);
        EXPECT_EQ(s.cell(0, 0), "客户名称");
        EXPECT_EQ(s.cell(1, 0), "张,三");
        EXPECT_EQ(s.cell(1, 2), "多\"行\n文字");
        EXPECT_EQ(s.cell(2, 0), "李四");
        EXPECT_EQ(s.cell(2, 1), "");
        EXPECT_EQ(s.cell(2, 2), "x");
    }
}

// Ten thousand CSV rows are cut to 3, and "很长很长很长的文字" keeps its first 5 characters. The xlsx half
// uses 300 copies of one character to check the same cut in the other reader; there only rowsCut
// is asserted.
TEST_F(SheetReaderTest, LimitsCutRowsAndLongTexts) {
    sheet::Limits limits;
    limits.maxRows = 3;
    limits.maxCellChars = 5;
    QByteArray many;
    for (int i = 0; i < 10000; ++i)
        many += "名字" + QByteArray::number(i) + ",很长很长很长的文字\n";
    const sheet::Sheet fromCsv = sheet::readFirstSheet(csv(many), limits);
    ASSERT_TRUE(fromCsv.ok());
    EXPECT_EQ(fromCsv.rows.size(), 3u);
    EXPECT_TRUE(fromCsv.rowsCut);
    EXPECT_TRUE(fromCsv.cellsCut);
    EXPECT_EQ(fromCsv.cell(2, 1), "很长很长很");

    const QString path = data.file("many.xlsx");
    std::vector<std::vector<QVariant>> rows(10, {QString(300, QChar(0x6587)), 1.0});
    fixtures::writeXlsx(path, rows);
    const sheet::Sheet fromXlsx = sheet::readFirstSheet(path, limits);
    ASSERT_TRUE(fromXlsx.ok());
    EXPECT_EQ(fromXlsx.rows.size(), 3u);
    EXPECT_TRUE(fromXlsx.rowsCut);
    EXPECT_EQ(fromXlsx.cell(0, 0).size(), 5);
}

// Only rows that hold something count as left out: a file of exactly the
// limit ends with a line break, a spreadsheet saved as text often with lines
// of separators.
TEST_F(SheetReaderTest, CsvRowsCutOnlyByRowsWithCells) {
    sheet::Limits limits;
    limits.maxRows = 2;
    const struct {
        const char* what;
        QByteArray text;
        bool cut;
    } cases[] = {
        {"as many rows as the limit", "a,1\nb,2", false},
        {"and a line break", "a,1\r\nb,2\r\n", false},
        {"and blank lines and empty rows", "a,1\nb,2\n\n,,\n \"\",\n", false},
        {"one row more", "a,1\nb,2\nc,3\n", true},
        {"a row more after blank lines", "a,1\nb,2\n\n\n,x\n", true},
    };
    // Every case must give exactly two rows. In the last case, ",x" has a non-empty cell, so it
    // sets rowsCut even after blank lines. Lines of bare commas, or a space and an empty quoted
    // field, do not.
    for (const auto& c : cases) {
        const sheet::Sheet s = sheet::readFirstSheet(csv(c.text), limits);
        ASSERT_TRUE(s.ok()) << c.what;
        EXPECT_EQ(s.rows.size(), 2u) << c.what;
        EXPECT_EQ(s.rowsCut, c.cut) << c.what;
        EXPECT_EQ(sheet::describeCuts(s, limits).join(""), c.cut ? "第3行以后未读入" : "")
            << c.what;
    }
}

// A workbook with no rows reads as ok with zero rows. For the empty CSV, only the absence of rows
// is asserted.
TEST_F(SheetReaderTest, EmptySheetReadsNoRows) {
    const QString path = data.file("empty.xlsx");
    fixtures::writeXlsx(path, {});
    const sheet::Sheet s = sheet::readFirstSheet(path);
    ASSERT_TRUE(s.ok()) << s.detail.toStdString();
    EXPECT_TRUE(s.rows.empty());
    EXPECT_TRUE(sheet::readFirstSheet(csv({})).rows.empty());
}

TEST_F(SheetReaderTest, RefusesWhatIsNotASpreadsheet) {
    sheet::Limits small;
    // The 100-byte limit is used only by the last case, whose file holds 200 bytes.
    small.maxFileBytes = 100;
    const QString zipBomb = data.file("bomb.xlsx");
    fixtures::writeZipClaiming(zipBomb, 16, 0xFFFFFFF0u);
    const QString ratioBomb = data.file("ratio.xlsx");
    fixtures::writeZipClaiming(ratioBomb, 1000, 50'000'000);
    const QString zip64 = data.file("zip64.xlsx");
    fixtures::writeZipClaiming(zip64, 0xFFFFFFFFu, 0xFFFFFFFFu);
    const QString truncated = data.file("cut.xlsx");
    writeBytes(truncated, QByteArray("PK\x03\x04", 4) + QByteArray(200, 'z'));
    const QString ole = data.file("fake.xls");
    writeBytes(ole, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'));
    const QString damagedXlsx = data.file("damaged.xlsx");
    fixtures::writeZipClaiming(damagedXlsx, 16, 16);

    const struct {
        const char* what;
        QString path;
        Error error;
        sheet::Limits limits;
    } cases[] = {
        {"missing file", data.file("none.xlsx"), Error::CannotOpen, {}},
        {"a picture named .xlsx",
         csv("\x89PNG\r\n\x1a\n....", "p.xlsx"),
         Error::NotSpreadsheet,
         {}},
        {"text not named .csv", csv("a,b\n", "a.doc"), Error::NotSpreadsheet, {}},
        {"binary named .csv", csv(QByteArray("a\0b", 3), "bin.csv"), Error::NotSpreadsheet, {}},
        {"declared 4 GB", zipBomb, Error::ZipBomb, {}},
        {"inflation ratio", ratioBomb, Error::ZipBomb, {}},
        {"zip64 sizes", zip64, Error::ZipBomb, {}},
        {"zip without directory", truncated, Error::NotSpreadsheet, {}},
        {"zip that is no workbook", damagedXlsx, Error::NotSpreadsheet, {}},
        {"empty compound file", ole, Error::NotSpreadsheet, {}},
        {"over the size limit", csv(QByteArray(200, 'a'), "big.csv"), Error::TooLarge, small},
    };
    // Every refusal must come with no rows and with a non-empty text from sheet::describe,
    // whichever error it is.
    for (const auto& c : cases) {
        const sheet::Sheet s = sheet::readFirstSheet(c.path, c.limits);
        EXPECT_EQ(s.error, c.error) << c.what;
        EXPECT_TRUE(s.rows.empty()) << c.what;
        EXPECT_FALSE(sheet::describe(s.error).isEmpty()) << c.what;
    }

    // Refused before the xlsx reader allocates what the part claims.
    const QString overlong = data.file("overlong.xlsx");
    // checkZip is called directly with default limits, and only its returned error is checked; the
    // text left in why is not.
    fixtures::writeZipClaiming(overlong, 0xFFFFFF00u, 16);
    QString why;
    EXPECT_EQ(sheet::detail::checkZip(overlong, {}, why), Error::NotSpreadsheet);
}
