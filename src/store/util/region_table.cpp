/*
 * Loads the identity-card region list from "code,name" lines into a vector sorted by code and
 * finds codes in it by binary search. lookup builds a name from a six-digit code: it takes the
 * entry of the first two digits padded with zeros, then the entry of the first four digits unless
 * that entry is a placeholder. Lookups find nothing until load has kept entries.
 */
#include "util/region_table.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>

namespace util {

namespace {

bool isSixDigits(QStringView text) {
    if (text.size() != 6)
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The names are compared exactly, so "City" is not treated as a placeholder.
bool isPlaceholder(const QString& name) {
    return name == QLatin1String("city") || name == QLatin1String("county");
}

} // namespace

bool RegionTable::load(const QString& path) {
    entries_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;

    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line)) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u',');
        if (parts.size() != 2 || !isSixDigits(parts[0]) || parts[1].isEmpty())
            continue;
        // The stable sort keeps file order among equal codes, and lower_bound returns the first of
        // them, so the earliest line of a duplicated code wins.
        entries_.push_back({parts[0].toInt(), parts[1]});
    }
    // A hand-edited file out of order must not break the binary search.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.code < b.code; });
    return !entries_.empty();
}

QString RegionTable::nameOf(int code) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), code,
                                     [](const Entry& e, int c) { return e.code < c; });
    return (it != entries_.end() && it->code == code) ? it->name : QString();
}

bool RegionTable::lookup(TIDNumInfo& info) const {
    const QString& code = info.regionCode;
    if (!isSixDigits(code) || entries_.empty())
        return false;
    const int province = code.left(2).toInt();
    // Codes whose first two digits are 10 or lower, such as "100000" or "012345", are refused
    // before any lookup.
    if (province <= 10)
        return false;

    // Example: "440305" looks up 440000 and then 440300. "810000" has prefecture 8100, which
    // divides by 100, so only 810000 is used.
    QString name = nameOf(province * 10000);
    const int prefecture = code.left(4).toInt();
    // A code of a province itself (810000, …) has no prefecture to add.
    if (prefecture % 100 != 0) {
        const QString prefectureName = nameOf(prefecture * 100);
        if (!isPlaceholder(prefectureName))
            name += prefectureName;
    }
    // A missing province entry with a real prefecture entry still yields the prefecture name
    // alone.
    if (name.isEmpty())
        return false;
    info.regionName = name;
    return true;
}

} // namespace util
