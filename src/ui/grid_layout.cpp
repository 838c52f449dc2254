/*
 * Converts grid column layouts to and from a text form made of comma-terminated items, each
 * written as caption&width&shown&position, with shown stored as 1 or 0.
 */
#include "grid_layout.h"

#include <QStringList>

namespace layout_text {

namespace {
std::optional<int> number(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}
} // namespace

QString format(const std::vector<LayoutColumn>& columns) {
    QString out;
    for (const LayoutColumn& c : columns)
        out += c.caption + QLatin1Char('&') + QString::number(c.width) + QLatin1Char('&') +
               (c.shown ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char('&') +
               QString::number(c.position) + QLatin1Char(',');
    return out;
}

std::vector<LayoutEntry> parse(const QString& text) {
    std::vector<LayoutEntry> out;
    // The empty piece after the trailing comma is skipped, and items with fewer than four parts
    // are dropped; a width or position that is not an integer becomes nullopt, not 0.
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char('&'));
        if (parts.size() < 4)
            continue;
        out.push_back(
            {parts[0], number(parts[1]), parts[2] == QLatin1String("1"), number(parts[3])});
    }
    return out;
}

bool hiddenInJournal(const QString& caption, const QString& hiddenCaptions) {
    return !caption.isEmpty() && hiddenCaptions.contains(caption);
}

} // namespace layout_text
