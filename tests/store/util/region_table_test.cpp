/*
 * Checks the region code table, which loads a code,name file that may carry a byte-order mark,
 * comments, blank lines and CRLF lines. It looks up a region name from a six-digit code, joining
 * the province name with the prefecture name when both are known. A fixture writes a small
 * hand-made file. Further tests cover missing, junk and reloaded files, and the data file shipped
 * in the source tree, whose order and size are checked against its own lines.
 */
#include "util/region_table.h"

#include "temp_data.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// LQS_SOURCE_DIR, when set, overrides the source path compiled into the tests.
QString shippedFile(const QString& name) {
    const QString root =
        sourceDir().isEmpty() ? QStringLiteral(UTIL_TESTS_SOURCE_DIR) : sourceDir();
    return QDir(root).filePath(name);
}

QString regionOf(const util::RegionTable& table, const QString& code) {
    util::TIDNumInfo info;
    info.regionCode = code;
    return table.lookup(info) ? info.regionName : QStringLiteral("<none>");
}

class RegionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Out of order on purpose, with a CRLF line and lines to skip.
        writeBytes(data.file("regioncode.dat"), "\xEF\xBB\xBF"
                                                "110000,北京市\n"
                                                "# comment,line\n"
                                                "\n"
                                                "320000,江苏省\r\n"
                                                "110100,city\n"
                                                "320100,南京市\n"
                                                "500000,重庆市\n"
                                                "500200,county\n"
                                                "810000,香港特别行政区\n"
                                                "320200,\n"
                                                "32030,徐州市\n"
                                                "3203000,徐州市\n"
                                                "32030a,徐州市\n"
                                                "320300,徐州市,extra\n"
                                                "320500 苏州市\n"
                                                "100000,too low\n");
        ASSERT_TRUE(table.load(data.file("regioncode.dat")));
    }
    TempData data;
    util::RegionTable table;
};

// The eight entries are the six-digit lines with one comma and a non-empty name, 100000 included.
// Dropped are 320200 (no name), 32030, 3203000, 32030a, 320300 (third field) and 320500 (no
// comma).
TEST_F(RegionFixture, KeepsOnlyWellFormedLines) {
    EXPECT_EQ(table.size(), 8);
    EXPECT_EQ(table.nameOf(110000), QStringLiteral("北京市"));
    EXPECT_EQ(table.nameOf(320000), QStringLiteral("江苏省"));
    EXPECT_EQ(table.nameOf(320300), QString());
    EXPECT_EQ(table.nameOf(320200), QString());
}

// Lookup takes the province from the code's first two digits and appends the prefecture name
// unless it is a placeholder such as city or county. For example, 320102 finds 320000 and 320100,
// giving 江苏省南京市.
TEST_F(RegionFixture, NamesProvinceAndPrefectureButNoPlaceholder) {
    const std::pair<const char*, const char*> cases[] = {
        {"110101", "北京市"}, // "city" is not appended
        {"320102", "江苏省南京市"},
        {"320302", "江苏省"},         // prefecture unknown: the province
                                      // alone
        {"500229", "重庆市"},         // "county" is not appended
        {"810000", "香港特别行政区"}, // a province's own code is not named twice
        {"330102", "<none>"},         // province unknown
        {"100101", "<none>"},         // two leading digits not above 10
        {"000000", "<none>"},
        {"11010", "<none>"},
        {"11010x", "<none>"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(regionOf(table, QString::fromLatin1(code)), QString::fromUtf8(name)) << code;
}

// A load that keeps no entry returns false. Here that covers a missing file, a folder, and a file
// whose only data line has a five-digit code.
TEST(RegionTable, MissingOrEmptyFileLoadsNothing) {
    TempData data;
    util::RegionTable table;
    EXPECT_FALSE(table.load(data.file("absent.dat")));
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(regionOf(table, QStringLiteral("110101")), QStringLiteral("<none>"));

    writeBytes(data.file("junk.dat"), "# nothing\n\nabc\n12345,x\n");
    EXPECT_FALSE(table.load(data.file("junk.dat")));
    EXPECT_FALSE(table.load(data.path())); // a folder is no file
}

// After the second load only the entry from b.dat remains.
TEST(RegionTable, LoadReplacesTheTable) {
    TempData data;
    writeBytes(data.file("a.dat"), "110000,北京市\n");
    writeBytes(data.file("b.dat"), "320000,江苏省\n");
    util::RegionTable table;
    ASSERT_TRUE(table.load(data.file("a.dat")));
    ASSERT_TRUE(table.load(data.file("b.dat")));
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.nameOf(110000), QString());
}

TEST(ShippedRegionTable, IsOrderedAndNamesRealRegions) {
    const QString path = shippedFile(QStringLiteral("data/regioncode.dat"));
    util::RegionTable table;
    ASSERT_TRUE(table.load(path)) << path.toStdString();
    EXPECT_GT(table.size(), 3000);

    // Every kept line is a kept entry, in ascending order as written.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    int previous = 0;
    int lines = 0;
    // Text mode turns CRLF into LF. The first six bytes of each data line, read as a number, must
    // rise strictly, and the line count must equal size(), so every data line was kept.
    for (const QByteArray& raw : f.readAll().split('\n')) {
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        const int code = raw.left(6).toInt();
        EXPECT_GT(code, previous) << raw.constData();
        previous = code;
        ++lines;
    }
    EXPECT_EQ(lines, table.size());

    const std::pair<const char*, const char*> cases[] = {
        {"110101", "北京市"},
        {"310115", "上海市"},
        {"500229", "重庆市"},
        {"320102", "江苏省南京市"},
        {"440305", "广东省深圳市"},
        {"419001", "河南省"},
        {"469002", "海南省"},
        {"110228", "北京市"}, // an old county code still names its
                              // province
        {"810000", "香港特别行政区"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(regionOf(table, QString::fromLatin1(code)), QString::fromUtf8(name)) << code;
}

} // namespace
