#include "bill_row.h"

#include "schema.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>

namespace billing {

namespace {

struct Layout {
    QStringList columns;
    QHash<QString, int> position;
};

const Layout& layout() {
    static const Layout l = [] {
        Layout made;
        for (const ColumnDef& c : schema::table(QStringLiteral("cb"))->columns) {
            made.position.insert(c.name, static_cast<int>(made.columns.size()));
            made.columns << c.name;
        }
        return made;
    }();
    return l;
}

// The engine names columns by literals, whose text stays at one address: a
// small table keyed by that address finds most positions without hashing the
// name. A hit is checked against the name itself, so a text that came to sit
// where another was cannot be taken for it.
int positionOf(const QString& column) {
    struct Seen {
        const QChar* text = nullptr;
        const QString* name = nullptr; // the column's name in the layout
        int position = -1;
    };
    thread_local std::array<Seen, 1024> seen{};
    const QChar* text = column.constData();
    const qsizetype size = column.size();
    Seen& slot = seen[(reinterpret_cast<quintptr>(text) >> 3) & 1023];
    if (slot.text == text && slot.name && slot.name->size() == size &&
        std::memcmp(text, slot.name->constData(), static_cast<size_t>(size) * sizeof(QChar)) == 0)
        return slot.position;
    const Layout& l = layout();
    const int position = l.position.value(column, -1);
    slot = {text, position >= 0 ? &l.columns[position] : nullptr, position};
    return position;
}

} // namespace

BillRow::BillRow()
    : values_(static_cast<std::size_t>(layout().columns.size())),
      set_(static_cast<std::size_t>(layout().columns.size()), 0) {}

BillRow::BillRow(std::initializer_list<std::pair<QString, QVariant>> values) : BillRow() {
    for (const auto& [column, value] : values)
        insert(column, value);
}

BillRow::BillRow(const QVariantMap& values) : BillRow() {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        insert(it.key(), it.value());
}

void BillRow::insert(const QString& column, const QVariant& value) {
    const int at = positionOf(column);
    if (at < 0) {
        others_.insert(column, value);
        return;
    }
    values_[static_cast<std::size_t>(at)] = value;
    set_[static_cast<std::size_t>(at)] = 1;
}

const QVariant* BillRow::find(const QString& column) const {
    const int at = positionOf(column);
    if (at < 0) {
        const auto it = others_.constFind(column);
        return it == others_.cend() ? nullptr : &*it;
    }
    return set_[static_cast<std::size_t>(at)] ? &values_[static_cast<std::size_t>(at)] : nullptr;
}

QVariant BillRow::value(const QString& column, const QVariant& fallback) const {
    const QVariant* v = find(column);
    return v ? *v : fallback;
}

void BillRow::remove(const QString& column) {
    const int at = positionOf(column);
    if (at < 0) {
        others_.remove(column);
        return;
    }
    values_[static_cast<std::size_t>(at)] = QVariant();
    set_[static_cast<std::size_t>(at)] = 0;
}

void BillRow::clear() {
    *this = BillRow();
}

qsizetype BillRow::size() const {
    return static_cast<qsizetype>(std::count(set_.begin(), set_.end(), 1)) + others_.size();
}

const QStringList& BillRow::columns() const {
    // The few column sets the bills use, each made once per thread and kept
    // (a deque keeps what was handed out where it is).
    thread_local std::deque<std::pair<std::vector<char>, QStringList>> made;
    if (others_.isEmpty())
        for (const auto& [set, list] : made)
            if (set == set_)
                return list;
    QStringList list;
    const QStringList& all = layout().columns;
    for (std::size_t i = 0; i < set_.size(); ++i)
        if (set_[i])
            list << all[static_cast<qsizetype>(i)];
    if (!others_.isEmpty() || made.size() >= 64) {
        // Rare (a name the table lacks, which the insert refuses; sets
        // without end): made again each time.
        thread_local QStringList once;
        once = list + others_.keys();
        return once;
    }
    made.emplace_back(set_, list);
    return made.back().second;
}

void BillRow::appendValuesTo(QVariantList& to) const {
    for (std::size_t i = 0; i < set_.size(); ++i)
        if (set_[i])
            to << values_[i];
    for (const QVariant& v : others_)
        to << v;
}

QVariantMap BillRow::toMap() const {
    QVariantMap out = others_;
    const QStringList& all = layout().columns;
    for (std::size_t i = 0; i < set_.size(); ++i)
        if (set_[i])
            out.insert(all[static_cast<qsizetype>(i)], values_[i]);
    return out;
}

bool operator==(const BillRow& a, const BillRow& b) {
    return a.set_ == b.set_ && a.values_ == b.values_ && a.others_ == b.others_;
}

} // namespace billing
