/*
 * Checks the xls path, where readFirstSheet has a separate reader program read the workbook and
 * then decodes the binary frame that program writes. The tests cover limits reaching the child,
 * each way the child can fail, and exact round trips and refusals of frames through encodeXlsFrame
 * and decodeXlsFrame. The u32, text and frame helpers build frames by hand: 32-bit little-endian
 * numbers, texts as a count of UTF-16 units followed by the units, and a frame as the header line,
 * error code, flags, an empty detail text and then the rows. Shell scripts written by the fixture
 * play the reader when failures are needed.
 */
#include "sheet_parts.h"
#include "temp_data.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using sheet::Error;
namespace detail = sheet::detail;

namespace {

const QString kClientsXls = QStringLiteral(SHEET_FIXTURES "/clients.xls");

struct XlsReaderTest : ::testing::Test {
    TempData data;

    XlsReaderTest() { qputenv("LUANQISHE_XLS_READER", XLS_READER); }

    // Writes a shell script that may only be read and run by its owner, and returns its path,
    // which the tests pass as the reader program.
    QString script(const QString& name, const QByteArray& body) const {
        const QString path = data.file(name);
        writeBytes(path, "#!/bin/sh\n" + body + "\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return path;
    }
};

QByteArray u32(quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// The count is in UTF-16 units, not bytes. For example, "abc" becomes the count 3 in four bytes
// followed by six bytes of units, ten bytes in all.
QByteArray text(const QString& s) {
    QByteArray bytes = u32(static_cast<quint32>(s.size()));
    for (const QChar c : s) {
        char unit[2];
        qToLittleEndian(c.unicode(), unit);
        bytes.append(unit, 2);
    }
    return bytes;
}

// A frame by hand: header, error code, flags, detail, then the rows as given.
QByteArray frame(quint32 error, quint32 flags, const QByteArray& rows) {
    return "LQSXLS1\n" + u32(error) + u32(flags) + text(QString()) + rows;
}

// Every failure of the reader or of a frame is expected to look the same to callers:
// NotSpreadsheet, no rows, and a detail saying why.
void expectRefused(const sheet::Sheet& s, const char* what) {
    EXPECT_EQ(s.error, Error::NotSpreadsheet) << what;
    EXPECT_TRUE(s.rows.empty()) << what;
    EXPECT_FALSE(s.detail.isEmpty()) << what;
}

} // namespace

// The same limits as for xlsx must be passed on to the child. Row 1 column 1 keeps "1380", and
// column 2 is dropped, so it reads empty.
TEST_F(XlsReaderTest, LimitsReachTheReaderProcess) {
    sheet::Limits limits;
    limits.maxRows = 3;
    limits.maxColumns = 2;
    limits.maxCellChars = 4;
    const sheet::Sheet s = sheet::readFirstSheet(kClientsXls, limits);
    ASSERT_TRUE(s.ok()) << s.detail.toStdString();
    ASSERT_EQ(s.rows.size(), 3u);
    EXPECT_TRUE(s.rowsCut);
    EXPECT_TRUE(s.cellsCut);
    EXPECT_EQ(s.cell(0, 0), "客户名称");
    EXPECT_EQ(s.cell(1, 1), "1380");
    EXPECT_EQ(s.cell(1, 2), "");
}

TEST_F(XlsReaderTest, AFailingReaderGivesAnErrorNotACrash) {
    sheet::Sheet cutSheet;
    cutSheet.rows = {{QStringLiteral("张三"), QStringLiteral("13800138000")}};
    const QString cutFrame = data.file("cut.frame");
    // The first 30 bytes of a valid frame, which the "cut" script passes on as its output.
    writeBytes(cutFrame, detail::encodeXlsFrame(cutSheet).left(30));
    const struct {
        const char* what;
        QString reader;
        const char* detail;
    } cases[] = {
        {"crashes", script("crash", "kill -SEGV $$"), "crashed"},
        {"exits with an error", script("fail", "exit 3"), "exit code 3"},
        {"writes garbage", script("garbage", "echo 'not a frame'"), "no frame header"},
        {"writes nothing", script("silent", "exit 0"), "no frame header"},
        {"writes a cut frame", script("cut", "cat '" + cutFrame.toUtf8() + "'"), "cut short"},
        {"writes without end", script("flood", "exec cat /dev/zero"), "more than"},
        {"hangs", script("hang", "exec sleep 30"), "timed out"},
        {"is missing", data.file("no-reader"), "did not start"},
    };
    sheet::Limits limits;
    limits.maxRows = 50;
    for (const auto& c : cases) {
        // Each case's detail text must name its own failure, so that a crash, an exit code, a bad
        // header, a cut frame, endless output, a hang and a missing program are told apart.
        const sheet::Sheet s = detail::readXlsInChild(c.reader, kClientsXls, limits, 1000);
        expectRefused(s, c.what);
        EXPECT_TRUE(s.detail.contains(QLatin1String(c.detail)))
            << c.what << ": " << s.detail.toStdString();
    }

    // A reader named in the variable that does not exist is refused rather than looked for
    // elsewhere.
    qputenv("LUANQISHE_XLS_READER", data.file("no-reader").toUtf8());
    expectRefused(sheet::readFirstSheet(kClientsXls), "named reader missing");
    qunsetenv("LUANQISHE_XLS_READER"); // and none beside the test program
    const sheet::Sheet unfound = sheet::readFirstSheet(kClientsXls);
    expectRefused(unfound, "no reader");
    EXPECT_TRUE(unfound.detail.contains(QLatin1String("not found")));
}

// The texts are chosen to upset a frame reader: the header line itself, an empty text, a NUL with
// CR, LF and a quote, a lone surrogate, and five characters under the limit of 8. The empty middle
// row must survive. rowsCut travels in the frame, and cellsCut stays false because no text goes
// over a limit.
TEST(XlsFrameTest, CellTextsComeBackExactlyAndACutFrameIsRefused) {
    sheet::Sheet sent;
    sent.rowsCut = true;
    sent.rows = {{QStringLiteral("LQSXLS1\n"), QString(), QString::fromUtf8("a\0b\r\n\"", 7)},
                 {},
                 {QString(QChar(0xD800)), QStringLiteral("王五"), QString(5, QChar(0x6587))}};
    const QByteArray bytes = detail::encodeXlsFrame(sent);
    sheet::Limits limits;
    limits.maxRows = 3;
    limits.maxColumns = 3;
    limits.maxCellChars = 8;
    const sheet::Sheet got = detail::decodeXlsFrame(bytes, limits);
    ASSERT_TRUE(got.ok()) << got.detail.toStdString();
    EXPECT_EQ(got.rows, sent.rows);
    EXPECT_TRUE(got.rowsCut);
    EXPECT_FALSE(got.cellsCut);
    EXPECT_LE(bytes.size(), detail::maxXlsFrameBytes(limits));

    // Every proper prefix, down to zero bytes, must be refused, so a frame can never be read
    // short.
    for (qsizetype size = 0; size < bytes.size(); ++size)
        expectRefused(detail::decodeXlsFrame(bytes.left(size), limits),
                      qPrintable(QStringLiteral("cut at %1").arg(size)));
}

TEST(XlsFrameTest, RefusesFramesBeyondTheLimitsOrMalformed) {
    sheet::Limits limits;
    limits.maxRows = 2;
    limits.maxColumns = 2;
    limits.maxCellChars = 3;
    // One row of one cell holding "abc", exactly at maxCellChars 3. It must be accepted, so each
    // limit allows its own value.
    const QByteArray oneRow = u32(1) + u32(1) + text("abc");
    ASSERT_TRUE(detail::decodeXlsFrame(frame(0, 0, oneRow), limits).ok());
    const struct {
        const char* what;
        QByteArray frame;
    } cases[] = {
        {"byte after the end", frame(0, 0, oneRow) + 'x'},
        {"rows over the limit", frame(0, 0, u32(3) + QByteArray(3 * 4, '\0'))},
        {"cells over the limit", frame(0, 0, u32(1) + u32(3) + QByteArray(3 * 4, '\0'))},
        {"text over the limit", frame(0, 0, u32(1) + u32(1) + text("abcd"))},
        {"count larger than the frame", frame(0, 0, u32(1) + u32(1) + u32(0xFFFFFFFFu))},
        {"rows with an error", frame(1, 0, oneRow)},
        {"unknown error code", frame(7, 0, u32(0))},
        {"unknown flags", frame(0, 4, u32(0))},
        {"other header", "LQSXLS2\n" + frame(0, 0, u32(0)).mid(8)},
    };
    for (const auto& c : cases)
        expectRefused(detail::decodeXlsFrame(c.frame, limits), c.what);

    // Error code 2 is the one case that reports a different error, Encrypted, instead of
    // NotSpreadsheet.
    const sheet::Sheet encrypted = detail::decodeXlsFrame(frame(2, 0, u32(0)), limits);
    EXPECT_EQ(encrypted.error, Error::Encrypted);
}
