/*
 * Defines the frame the reader program writes and the main program decodes, along with the command
 * line between the two. A frame is the header bytes, then an error code, a flag word and a detail
 * text, then a row count and, for each row, a cell count and its cells. Numbers are 32-bit
 * little-endian, and texts are a unit count followed by UTF-16 units. FrameWriter builds a frame
 * from a Sheet, FrameReader walks it forward and keeps the first problem, and decodeXlsFrame turns
 * any problem into a NotSpreadsheet sheet.
 */
#include "sheet_parts.h"

#include <QtEndian>
#include <algorithm>
#include <iterator>

namespace sheet::detail {

namespace {

const QByteArray kMagic("LQSXLS1\n");
constexpr quint32 kRowsCut = 1;
constexpr quint32 kCellsCut = 2;
// The reader's details are short library messages.
constexpr qint64 kMaxDetailUnits = 1000;

// Only the errors the reader itself can report travel in a frame.
quint32 errorCode(Error error) {
    // Every error other than None and Encrypted goes out as 1 and is read back as NotSpreadsheet.
    switch (error) {
    case Error::None:
        return 0;
    case Error::Encrypted:
        return 2;
    default:
        return 1;
    }
}

bool errorOf(quint32 code, Error& error) {
    // The array index is the code on the wire, so it must stay in step with errorCode: 0 None, 1
    // NotSpreadsheet, 2 Encrypted.
    static const Error kErrors[] = {Error::None, Error::NotSpreadsheet, Error::Encrypted};
    if (code >= std::size(kErrors))
        return false;
    error = kErrors[code];
    return true;
}

class FrameWriter {
public:
    FrameWriter() : out_(kMagic) {}
    void number(quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        out_.append(bytes, 4);
    }
    void text(const QString& text) {
        // The length counts UTF-16 units, not characters, so a character outside the basic plane
        // takes two units.
        number(static_cast<quint32>(text.size()));
        for (const QChar c : text) {
            char bytes[2];
            qToLittleEndian(c.unicode(), bytes);
            out_.append(bytes, 2);
        }
    }
    // Moves the buffer out instead of copying it; call it once, after the last field.
    QByteArray take() { return std::move(out_); }

private:
    QByteArray out_;
};

// Reads forward and remembers the first problem; every count is checked
// against its limit and the bytes left before anything is allocated for it.
class FrameReader {
public:
    // frame_ is a reference, so the byte array must outlive the reader.
    explicit FrameReader(const QByteArray& frame) : frame_(frame) {}

    bool failed() const { return !problem_.isEmpty(); }
    const QString& problem() const { return problem_; }
    void fail(const QString& problem) {
        if (problem_.isEmpty())
            problem_ = problem;
    }
    bool magic() {
        if (!frame_.startsWith(kMagic)) {
            fail(QStringLiteral("no frame header"));
            return false;
        }
        at_ = kMagic.size();
        return true;
    }
    quint32 number() {
        // On a short frame the value is 0 and the failure is recorded; callers go by failed(), not
        // by the value.
        if (!has(4))
            return 0;
        const quint32 value = qFromLittleEndian<quint32>(frame_.constData() + at_);
        at_ += 4;
        return value;
    }
    quint32 count(qint64 limit, const char* what) {
        const quint32 n = number();
        // The unsigned count is widened for the comparison, so a huge count is refused rather than
        // wrapped; a limit of 0 allows only 0.
        if (n > limit)
            fail(QStringLiteral("%1 over the limit: %2").arg(QLatin1String(what)).arg(n));
        // Returns 0 after any failure, so loops driven by the count stop.
        return failed() ? 0 : n;
    }
    QString text(qint64 maxUnits) {
        const quint32 units = count(maxUnits, "text length");
        // Bytes left are checked before the string is allocated, so a forged length cannot claim
        // memory the frame cannot fill: a length of 2000 with 100 bytes left fails as cut short.
        if (!has(2 * qint64(units)))
            return {};
        QString text(units, Qt::Uninitialized);
        for (quint32 i = 0; i < units; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(frame_.constData() + at_ + 2 * i));
        at_ += 2 * qint64(units);
        return text;
    }
    void end() {
        // Trailing bytes fail the frame even when every field parsed.
        if (!failed() && at_ != frame_.size())
            fail(QStringLiteral("%1 bytes after the frame").arg(frame_.size() - at_));
    }

private:
    bool has(qint64 bytes) {
        if (failed())
            return false;
        // Subtracting on the left side keeps the comparison from overflowing.
        if (frame_.size() - at_ < bytes) {
            fail(QStringLiteral("frame cut short"));
            return false;
        }
        return true;
    }

    const QByteArray& frame_;
    qint64 at_ = 0;
    QString problem_;
};

} // namespace

QByteArray encodeXlsFrame(const Sheet& sheet) {
    FrameWriter out;
    out.number(errorCode(sheet.error));
    out.number((sheet.rowsCut ? kRowsCut : 0) | (sheet.cellsCut ? kCellsCut : 0));
    out.text(sheet.detail.left(kMaxDetailUnits));
    out.number(static_cast<quint32>(sheet.rows.size()));
    for (const QStringList& row : sheet.rows) {
        out.number(static_cast<quint32>(row.size()));
        for (const QString& cell : row)
            out.text(cell);
    }
    return out.take();
}

Sheet decodeXlsFrame(const QByteArray& frame, const Limits& limits) {
    Sheet sheet;
    FrameReader in(frame);
    if (in.magic()) {
        if (!errorOf(in.number(), sheet.error))
            in.fail(QStringLiteral("unknown error code"));
        const quint32 flags = in.number();
        // Bits other than the two known flags fail the frame.
        if (flags & ~(kRowsCut | kCellsCut))
            in.fail(QStringLiteral("unknown flags"));
        sheet.rowsCut = flags & kRowsCut;
        sheet.cellsCut = flags & kCellsCut;
        sheet.detail = in.text(kMaxDetailUnits);
        // An error frame must carry no rows: the limit becomes 0, so any nonzero row count fails
        // it.
        const quint32 rows = in.count(sheet.ok() ? limits.maxRows : 0, "rows");
        // The loops also test failed(), so a broken frame stops at once rather than running to its
        // declared count.
        for (quint32 r = 0; r < rows && !in.failed(); ++r) {
            const quint32 cells = in.count(limits.maxColumns, "cells");
            QStringList row;
            for (quint32 c = 0; c < cells && !in.failed(); ++c)
                row.append(in.text(limits.maxCellChars));
            sheet.rows.push_back(std::move(row));
        }
        in.end();
    }
    if (!in.failed())
        return sheet;
    // A refused frame drops everything decoded so far, rows and flags included.
    Sheet refused;
    refused.error = Error::NotSpreadsheet;
    refused.detail = QStringLiteral("xls reader output refused: ") + in.problem();
    return refused;
}

qint64 maxXlsFrameBytes(const Limits& limits) {
    // In the worst case each cell is a 4-byte length plus 2 bytes per unit, and each row adds its
    // 4-byte count, with negative limits taken as 0. For the default limits a cell is 4004 bytes
    // and a row 256260, so the whole frame is about 2.56 GB.
    const qint64 cell = 4 + 2 * qint64(std::max(limits.maxCellChars, 0));
    const qint64 row = 4 + cell * std::max(limits.maxColumns, 0);
    // The 3 * 4 covers the error code, the flags and the detail's length; the final 4 is the row
    // count.
    return kMagic.size() + 3 * 4 + 2 * kMaxDetailUnits + 4 + row * std::max(limits.maxRows, 0);
}

QStringList xlsReaderArguments(const QString& path, const Limits& limits) {
    // The order must match parseXlsReaderArguments: rows, columns, cell chars, then the path.
    return {QString::number(limits.maxRows), QString::number(limits.maxColumns),
            QString::number(limits.maxCellChars), path};
}

bool parseXlsReaderArguments(const QStringList& arguments, QString& path, Limits& limits) {
    if (arguments.size() != 4)
        return false;
    // Fields are written in place, so a failed parse can leave some of limits already changed.
    int* const fields[] = {&limits.maxRows, &limits.maxColumns, &limits.maxCellChars};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        *fields[i] = arguments[i].toInt(&ok);
        if (!ok || *fields[i] < 0)
            return false;
    }
    path = arguments[3];
    return !path.isEmpty();
}

} // namespace sheet::detail
