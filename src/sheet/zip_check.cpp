/*
 * Checks an .xlsx's zip directory before anything is unpacked, using only the sizes the directory
 * declares. It finds the end-of-directory record in the file's tail, reads the central directory
 * it points to, and walks the entries while adding up their unpacked sizes. Too much in total, too
 * high a ratio for one part, or sizes deferred to zip64 report ZipBomb. A structure that does not
 * fit the file reports NotSpreadsheet with a detail.
 */
#include "sheet_parts.h"

#include <QFile>
#include <QtEndian>

namespace sheet::detail {

namespace {

constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr int kEndRecordSize = 22;
constexpr int kEntrySize = 46;
constexpr int kMaxComment = 0xFFFF;

quint16 u16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Where the end-of-directory record starts in the file's tail, or -1.
qsizetype findEndRecord(const QByteArray& tail) {
    // The scan runs backward, so the record nearest the end wins; a tail shorter than a record
    // gives -1.
    for (qsizetype at = tail.size() - kEndRecordSize; at >= 0; --at)
        if (u32(tail, at) == kEndOfDirectory)
            return at;
    return -1;
}

} // namespace

Error checkZip(const QString& path, const Limits& limits, QString& detail) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error::CannotOpen;
    const qint64 size = file.size();
    // The record plus the longest comment it can carry is the most the tail can span, so reading
    // that much from the end includes the record.
    const qint64 tailStart = std::max<qint64>(0, size - kEndRecordSize - kMaxComment);
    file.seek(tailStart);
    const QByteArray tail = file.readAll();
    const qsizetype end = findEndRecord(tail);
    if (end < 0) {
        detail = QStringLiteral("no zip directory");
        return Error::NotSpreadsheet;
    }
    // Within the record, offset 10 holds the total entry count, 12 the directory size and 16 the
    // directory offset.
    const int entries = u16(tail, end + 10);
    const qint64 directorySize = u32(tail, end + 12);
    const qint64 directoryAt = u32(tail, end + 16);
    if (directoryAt + directorySize > size) {
        detail = QStringLiteral("zip directory outside the file");
        return Error::NotSpreadsheet;
    }
    file.seek(directoryAt);
    const QByteArray dir = file.read(directorySize);
    qint64 total = 0;
    qsizetype at = 0;
    for (int i = 0; i < entries; ++i) {
        // Each entry is checked to fit in the bytes actually read before any field of it is used.
        if (at + kEntrySize > dir.size() || u32(dir, at) != kDirectoryEntry) {
            detail = QStringLiteral("damaged zip directory");
            return Error::NotSpreadsheet;
        }
        // Offset 20 holds the packed size and 24 the unpacked size.
        const quint32 packed = u32(dir, at + 20);
        const quint32 unpacked = u32(dir, at + 24);
        // 0xFFFFFFFF defers the sizes to a zip64 record: no workbook needs that.
        if (packed == 0xFFFFFFFFu || unpacked == 0xFFFFFFFFu)
            return Error::ZipBomb;
        total += unpacked;
        if (total > limits.maxUnpackedBytes ||
            static_cast<qint64>(unpacked) > static_cast<qint64>(limits.maxRatio) * (packed + 1024))
            return Error::ZipBomb;
        // The reader sizes a buffer by this before it reads a byte.
        if (packed > size) {
            detail = QStringLiteral("zip part larger than the file");
            return Error::NotSpreadsheet;
        }
        // An entry is 46 fixed bytes plus its name, extra field and comment, whose lengths sit at
        // offsets 28, 30 and 32.
        at += kEntrySize + u16(dir, at + 28) + u16(dir, at + 30) + u16(dir, at + 32);
    }
    return Error::None;
}

} // namespace sheet::detail
