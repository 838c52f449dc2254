#pragma once

#include "util/id_card.h"

#include <QString>
#include <vector>

namespace util {

// The region codes of identity-card numbers (regioncode.dat: "code,name" lines,
// six-digit codes). The names "city" and "county" stand for the placeholder
// levels of a region that add nothing to its name.
class RegionTable {
public:
    struct Entry {
        int code = 0;
        QString name;
    };

    // Replaces the table with the file's entries; true when at least one was
    // kept. Empty lines, "#" lines and lines that are not "six digits,name" are
    // skipped; a missing or unreadable file leaves the table empty.
    bool load(const QString& path);

    bool isEmpty() const { return entries_.empty(); }
    int size() const { return static_cast<int>(entries_.size()); }

    // The name listed for a code, or the empty text.
    QString nameOf(int code) const;

    // Sets info.regionName from info.regionCode: the province, followed by the
    // prefecture unless that level is a placeholder. True when a name was found.
    bool lookup(TIDNumInfo& info) const;

private:
    std::vector<Entry> entries_;
};

} // namespace util
