/*
 * Builds a null-safe substring LIKE condition and the pattern bound to it, with \, % and _ escaped
 * by a backslash.
 */
#include "like_pattern.h"

namespace like {

QString contains(const QString& column) {
    return QStringLiteral("coalesce(%1,'') like ? escape '\\'").arg(column);
}

QString pattern(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    // Example: 50%_x becomes %50\%\_x%.
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace like
