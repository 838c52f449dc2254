#pragma once

#include <QString>
#include <QVariant>
#include <vector>

// Small workbooks for the readers' tests.
namespace fixtures {

// One sheet; a QString cell is text, a number is a number, a text that starts
// with "=" is a formula whose cached result is the number after "|"
// ("=1+2|3"). A second sheet holds "not read".
void writeXlsx(const QString& path, const std::vector<std::vector<QVariant>>& rows);

// A zip file whose only part claims to inflate from `packed` to `unpacked`
// bytes (the data itself is a few stored bytes).
void writeZipClaiming(const QString& path, quint32 packed, quint32 unpacked);

} // namespace fixtures
