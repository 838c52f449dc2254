/*
 * Turns a journal request into comma-separated text. csv first rebuilds dzday through build, then
 * writes the grid's captions as a header line, then reads the lines back with the request's
 * filter. Each value is formatted with csvCell and quoted with csvField. A refused build returns
 * its outcome before any text is produced.
 */
#include "journal_csv.h"

#include <algorithm>
#include <cmath>

#include "database.h"
#include "money.h"
#include "row.h"

namespace journal {

QString csvCell(const QVariant& value, ColumnKind kind) {
    if (value.isNull())
        return {};
    switch (kind) {
    case ColumnKind::Money:
        return Money::fromYuan(value.toDouble()).toString();
    case ColumnKind::Whole:
        // Rounds half away from zero, so 2.5 becomes "3" and -2.5 becomes "-3".
        return QString::number(std::llround(value.toDouble()));
    case ColumnKind::Date:
        // A stored date-time keeps only its leading ten characters, which is the date part.
        return value.toString().left(10);
    default:
        return value.toString();
    }
}

QString csvField(const QString& value) {
    static const QString special = QStringLiteral(",\"\r\n");
    if (std::none_of(value.begin(), value.end(), [](QChar c) { return special.contains(c); }))
        return value;
    // Inner quotes are doubled before wrapping, so a"b becomes "a""b".
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Csv csv(Database& db, const FieldNames& names, const Request& request) {
    if (const Outcome o = build(db, request); !o)
        return {o, {}};
    // The header and every body line both come from this one column list, so each line has exactly
    // as many fields as the header.
    const std::vector<Column> shown = columns(names, request.view);
    QStringList line;
    for (const Column& c : shown)
        line << csvField(c.caption);
    QString text = line.join(QLatin1Char(',')) + QLatin1Char('\n');
    const Query q = readBack(db, request.filter);
    for (const Row& row : db.select(q.sql, q.values)) {
        line.clear();
        for (const Column& c : shown)
            line << csvField(csvCell(row.value(c.field), c.kind));
        text += line.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return {Outcome::success(), text};
}

} // namespace journal
