#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A backup proves itself: after the database image it carries a seal of
// 48 bytes, "LQSSEAL1", the image's length (8 bytes, little-endian) and the
// SHA-256 of the image. SQLite ignores bytes past the page count in the
// header, so a sealed file is still an ordinary database file to any reader.
namespace seal {

constexpr qint64 kSize = 48;

struct Seal {
    qint64 length = 0;
    QByteArray sha256;
};

// The seal at the end of the file; nullopt when the file has none (a plain
// database file) or cannot be read.
std::optional<Seal> read(const QString& path);

// SHA-256 of the first `length` bytes; empty when the file is shorter or unreadable.
QByteArray sha256(const QString& path, qint64 length);

// Whether the file is exactly a sealed image whose length and checksum match.
bool matches(const QString& path, const Seal& s);
// Whether a file without seal holds exactly the sealed image.
bool imageMatches(const QString& path, const Seal& s);

// Appends the seal of the whole file and flushes it to the disk.
bool append(const QString& path);

} // namespace seal
