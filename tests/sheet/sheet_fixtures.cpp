/*
 * Builds workbook files for the sheet readers' tests: a real one-sheet workbook through
 * libxlsxwriter, and a hand-built zip whose headers claim sizes chosen by the test. Both are
 * written to the given path; the gtest assertions end the helper early on failure.
 */
#include "sheet_fixtures.h"

#include "temp_data.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace fixtures {

// Any ASSERT failing here returns from this helper only, so callers should check for fatal
// failures.
void writeXlsx(const QString& path, const std::vector<std::vector<QVariant>>& rows) {
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    ASSERT_TRUE(book);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "客户");
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            const auto row = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            // Empty text and invalid variants write nothing, leaving the cell blank.
            if (v.typeId() == QMetaType::QString) {
                const QString text = v.toString();
                // "=1+2|3" writes formula "=1+2" with cached 3; with no "|" the cached value is 0,
                // and with a second "|" the rest fails to parse and also gives 0.
                if (text.startsWith(QLatin1Char('=')))
                    worksheet_write_formula_num(sheet, row, col,
                                                text.section('|', 0, 0).toUtf8().constData(),
                                                nullptr, text.section('|', 1).toDouble());
                else if (!text.isEmpty())
                    worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
            } else if (v.isValid()) {
                worksheet_write_number(sheet, row, col, v.toDouble(), nullptr);
            }
        }
    // The extra sheet lets tests check that only the first sheet is read.
    worksheet_write_string(workbook_add_worksheet(book, "第二页"), 0, 0, "not read", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

namespace {

// Zip fields are little-endian, whatever the host order.
void put16(QByteArray& b, quint16 v) {
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}
void put32(QByteArray& b, quint32 v) {
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

} // namespace

// Writes one local entry, its name and data, then one directory record repeating the claimed
// sizes, then the end record pointing at that directory.
void writeZipClaiming(const QString& path, quint32 packed, quint32 unpacked) {
    const QByteArray name("xl/workbook.xml");
    const QByteArray data(16, 'x');
    QByteArray zip;
    put32(zip, 0x04034b50);
    put16(zip, 20);
    put16(zip, 0);
    put16(zip, 8); // deflate
    put32(zip, 0);
    put32(zip, 0);
    put32(zip, packed);
    put32(zip, unpacked);
    put16(zip, static_cast<quint16>(name.size()));
    put16(zip, 0);
    zip += name + data;
    // The directory starts right after the local header, name and 16 data bytes; the end record
    // stores this offset.
    const quint32 directoryAt = static_cast<quint32>(zip.size());
    QByteArray dir;
    put32(dir, 0x02014b50);
    put16(dir, 20);
    put16(dir, 20);
    put16(dir, 0);
    put16(dir, 8);
    put32(dir, 0);
    put32(dir, 0);
    put32(dir, packed);
    put32(dir, unpacked);
    put16(dir, static_cast<quint16>(name.size()));
    put16(dir, 0);
    put16(dir, 0);
    put16(dir, 0);
    put16(dir, 0);
    put32(dir, 0);
    put32(dir, 0);
    dir += name;
    zip += dir;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 1);
    put16(zip, 1);
    // Size of the directory record just built, so a reader can locate it from the end record.
    put32(zip, static_cast<quint32>(dir.size()));
    put32(zip, directoryAt);
    put16(zip, 0);
    writeBytes(path, zip);
}

} // namespace fixtures
