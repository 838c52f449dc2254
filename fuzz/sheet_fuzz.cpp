// Any bytes given to the spreadsheet reader as a file: it tells the kind by
// the content, so one file name serves .xlsx, .xls and text alike. The limits
// are small so that a run covers many inputs; a crash, a sanitizer report or a
// hang is a finding. An .xls goes to the reader process (built here with the
// sanitizers too): its crashes are the program's read errors, not findings,
// while the program's side of it — running the process and checking what it
// writes — is fuzzed here, the latter also with the bytes themselves.
#include "sheet_parts.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("LUANQISHE_XLS_READER"))
        qputenv("LUANQISHE_XLS_READER", XLS_READER);
    // For the reader process only (this one has read its options): libfreexl
    // leaks on some files, which does not matter in a process that ends at
    // once and would turn those files into read errors here.
    qputenv("LSAN_OPTIONS", "detect_leaks=0");
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace {

void touchCells(const sheet::Sheet& s) {
    for (size_t r = 0; r < s.rows.size(); ++r)
        for (int c = 0; c < s.rows[r].size(); ++c)
            (void)s.cell(static_cast<int>(r), c).size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.csv"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    sheet::Limits limits;
    limits.maxFileBytes = 1 << 20;
    limits.maxUnpackedBytes = 4 << 20;
    limits.maxRows = 500;
    limits.maxColumns = 32;
    limits.maxCellChars = 200;
    touchCells(sheet::readFirstSheet(path, limits));
    touchCells(sheet::detail::decodeXlsFrame(bytes, limits));
    return 0;
}
