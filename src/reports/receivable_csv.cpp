/*
 * Turns the receivable table into comma-separated text. The analysis runs first. The captions of
 * the non-hidden columns then make the header line, and each row of the filtered query makes one
 * line, with every cell rendered as text by its column kind.
 */
#include "receivable_csv.h"

#include "database.h"
#include "row.h"

namespace receivable {

journal::Csv csv(Database& db, const Request& request) {
    // A failed analysis ends here with its outcome and no text, so no rows are listed.
    if (const Outcome o = analyse(db, request.today); !o)
        return {o, {}};
    std::vector<journal::Column> shown;
    for (const Column& c : columns())
        if (!c.hidden)
            shown.push_back(c.column);
    QStringList line;
    for (const journal::Column& c : shown)
        line << journal::csvField(c.caption);
    QString text = line.join(QLatin1Char(',')) + QLatin1Char('\n');
    const journal::Query q =
        rows(db, request.filter, request.today, request.expiryDays, request.building);
    for (const Row& row : db.select(q.sql, q.values)) {
        line.clear();
        for (const journal::Column& c : shown)
            line << journal::csvField(journal::cellText(row.value(c.field), c.kind));
        text += line.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return {Outcome::success(), text};
}

} // namespace receivable
