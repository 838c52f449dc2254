#pragma once

#include "database.h"

#include <algorithm>
#include <vector>

namespace idChunks {

// Ids per statement: a fixed count keeps one statement text, so it is
// prepared once; the last chunk repeats its last id to fill up.
constexpr int kSize = 500;

// "?,?,...": `count` value markers.
QString placeholders(qsizetype count);

// Runs `sql` (with one "%1" for the id list, then `values`) over all ids,
// chunk by chunk, and hands every row to `each`.
template <typename F>
void select(Database& db, const QString& sql, const std::vector<qint64>& ids, F&& each,
            const QVariantList& values = {}) {
    const QString text = sql.arg(placeholders(kSize));
    for (std::size_t at = 0; at < ids.size(); at += kSize) {
        QVariantList bound;
        bound.reserve(kSize + values.size());
        for (std::size_t i = at; i < at + kSize; ++i)
            bound << ids[std::min(i, ids.size() - 1)];
        bound += values;
        for (const Row& r : db.select(text, bound))
            each(r);
    }
}

} // namespace idChunks
