/*
 * Builds comma-joined value markers: count 3 gives "?,?,?", 0 an empty string.
 */
#include "id_chunks.h"

namespace idChunks {

QString placeholders(qsizetype count) {
    QString marks;
    marks.reserve(2 * count);
    for (qsizetype i = 0; i < count; ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return marks;
}

} // namespace idChunks
