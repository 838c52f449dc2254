/*
 * Reads, computes and appends the 48-byte trailer that proves a backup's image. The image is
 * hashed in 1 MiB chunks. append hashes the file as it stands and then adds the trailer, so it
 * must run once on an unsealed image. matches then expects the image plus exactly one trailer, and
 * imageMatches expects the image alone, as after the trailer is stripped.
 */
#include "backup_seal.h"

#include "durable_copy.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

namespace seal {

namespace {

const QByteArray kMagic = QByteArrayLiteral("LQSSEAL1");
constexpr qint64 kChunk = 1 << 20;

} // namespace

std::optional<Seal> read(const QString& path) {
    QFile f(path);
    // Any file shorter than the trailer, or one that cannot be opened or positioned, reads as
    // unsealed.
    if (!f.open(QIODevice::ReadOnly) || f.size() < kSize || !f.seek(f.size() - kSize))
        return std::nullopt;
    const QByteArray tail = f.read(kSize);
    if (tail.size() != kSize || !tail.startsWith(kMagic))
        return std::nullopt;
    Seal s;
    // Layout: the 8-byte marker at 0, the length at 8 to 15, and the 32-byte hash at 16 to 47.
    s.length = qFromLittleEndian<qint64>(tail.constData() + 8);
    s.sha256 = tail.mid(16, 32);
    return s;
}

QByteArray sha256(const QString& path, qint64 length) {
    QFile f(path);
    if (length < 0 || !f.open(QIODevice::ReadOnly) || f.size() < length)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 left = length;
    while (left > 0) {
        const QByteArray chunk = f.read(qMin(left, kChunk));
        // A read that ends early returns empty, which never equals a stored 32-byte hash, so a
        // truncated file fails to match.
        if (chunk.isEmpty())
            return {};
        hash.addData(chunk);
        left -= chunk.size();
    }
    return hash.result();
}

bool matches(const QString& path, const Seal& s) {
    // The size must be exact, so any bytes after the trailer also fail.
    return QFile(path).size() == s.length + kSize && sha256(path, s.length) == s.sha256;
}

bool imageMatches(const QString& path, const Seal& s) {
    return QFile(path).size() == s.length && sha256(path, s.length) == s.sha256;
}

bool append(const QString& path) {
    QFile f(path);
    const qint64 length = f.size();
    const QByteArray hash = sha256(path, length);
    if (hash.isEmpty() || !f.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    QByteArray tail = kMagic;
    char len[8];
    qToLittleEndian<qint64>(length, len);
    tail.append(len, 8);
    tail.append(hash);
    // Succeeds only when all 48 bytes were written and flushed to the disk.
    return f.write(tail) == kSize && syncFile(f);
}

} // namespace seal
