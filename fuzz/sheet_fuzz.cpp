// Any bytes given to the spreadsheet reader as a file: it tells the kind by
// the content, so one file name serves .xlsx, .xls and text alike. The limits
// are small so that a run covers many inputs; a crash, a sanitizer report or a
// hang is a finding.
#include "sheet_reader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.csv"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    sheet::Limits limits;
    limits.maxFileBytes = 1 << 20;
    limits.maxUnpackedBytes = 4 << 20;
    limits.maxRows = 500;
    limits.maxColumns = 32;
    limits.maxCellChars = 200;
    const sheet::Sheet s = sheet::readFirstSheet(path, limits);
    for (size_t r = 0; r < s.rows.size(); ++r)
        for (int c = 0; c < s.rows[r].size(); ++c)
            (void)s.cell(static_cast<int>(r), c).size();
    return 0;
}
