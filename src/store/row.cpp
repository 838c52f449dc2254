/*
 * Implements result rows in two forms behind one reading interface. Rows built in memory hold a
 * shared QVariantList. Rows read from a statement point at packed RowCell records that RowArena
 * carves out of shared RowBlock buffers. Every typed reader first answers from a packed cell where
 * it can and otherwise converts the QVariant from valueAt, so both forms read alike. Column lookup
 * goes through one RowColumns table shared by all rows of a result, and the date readers take any
 * QVariant so they serve both forms.
 */
#include "row.h"

#include "stored_dates.h"

#include <algorithm>
#include <cstddef>

// A bump buffer: take hands out consecutive slices and never frees one, and the whole buffer goes
// only when the last row sharing it is destroyed.
class RowBlock {
public:
    explicit RowBlock(qsizetype capacity)
        : data_(new std::byte[static_cast<size_t>(capacity)]), capacity_(capacity) {}
    std::byte* take(qsizetype size) {
        // Returns null instead of growing, which tells the arena to start a new block.
        if (used_ + size > capacity_)
            return nullptr;
        std::byte* p = data_.get() + used_;
        used_ += size;
        return p;
    }

private:
    std::unique_ptr<std::byte[]> data_;
    qsizetype capacity_;
    qsizetype used_ = 0;
};

RowCell* RowArena::allocate(int cells, qsizetype bytes, std::shared_ptr<const RowBlock>& block) {
    // Rows of a result share blocks this large; a longer row gets its own.
    constexpr qsizetype kBlockSize = 256 * 1024;
    // Cells and their text share one slice, rounded up to a multiple of 8 so the next row's cells
    // stay aligned; if RowCell is 16 bytes, 3 cells with 10 text bytes need 58, rounded to 64.
    const qsizetype need = (static_cast<qsizetype>(cells) * sizeof(RowCell) + bytes + 7) & ~7;
    std::byte* p = block_ ? block_->take(need) : nullptr;
    if (!p) {
        // The full block is replaced, not freed: rows already handed out keep it alive through
        // their own pointer. A row larger than kBlockSize gets a block of exactly its size.
        block_ = std::make_shared<RowBlock>(std::max(kBlockSize, need));
        p = block_->take(need);
    }
    block = block_;
    auto* first = reinterpret_cast<RowCell*>(p);
    // Cells start as Null with a zeroed union; the caller fills in types, values and text offsets.
    std::uninitialized_default_construct_n(first, cells);
    return first;
}

RowColumns::RowColumns(QStringList names) : names_(std::move(names)) {
    // The first of repeated names wins, as a reader of "a.*, b.id" expects.
    for (int i = static_cast<int>(names_.size()) - 1; i >= 0; --i) {
        exact_[names_[i]] = i;
        folded_[names_[i].toLower()] = i;
    }
}

int RowColumns::indexOf(const QString& name) const {
    // An exact match wins over a folded one, so with columns Name and name each is found as
    // written, while NAME falls back to Name at 0.
    if (const auto it = exact_.constFind(name); it != exact_.cend())
        return *it;
    return folded_.value(name.toLower(), -1);
}

Row Row::fromValues(const QStringList& columns, QVariantList values) {
    return Row(std::make_shared<const RowColumns>(columns), std::move(values));
}

Row Row::fromMap(const QVariantMap& values, const QStringList& columns) {
    // With no columns the map's keys are used, in QVariantMap's sorted key order; a listed column
    // missing from the map gets an invalid QVariant, which reads as null.
    const QStringList names = columns.isEmpty() ? values.keys() : columns;
    QVariantList list;
    list.reserve(names.size());
    for (const QString& name : names)
        list << values.value(name);
    return fromValues(names, std::move(list));
}

QString Row::cellText(const RowCell& c) const {
    const char* base = reinterpret_cast<const char*>(cells_);
    // offset counts from the row's first cell, where the arena put the text after the cells.
    return QString::fromUtf8(base + c.offset, static_cast<qsizetype>(c.size));
}

QVariant Row::valueAt(int i) const {
    // Out-of-range indexes, including the -1 from an unknown column name, give an invalid QVariant
    // rather than failing.
    if (variants_)
        return i >= 0 && i < variants_->size() ? (*variants_)[i] : QVariant();
    const RowCell* c = cell(i);
    if (!c)
        return {};
    switch (c->type) {
    case RowCell::Type::Integer:
        return QVariant(static_cast<qlonglong>(c->integer));
    case RowCell::Type::Real:
        return QVariant(c->real);
    case RowCell::Type::Text:
        return QVariant(cellText(*c));
    case RowCell::Type::Blob:
        // Blob bytes are copied out into their own QByteArray.
        return QVariant(QByteArray(reinterpret_cast<const char*>(cells_) + c->offset,
                                   static_cast<qsizetype>(c->size)));
    case RowCell::Type::Null:
        break;
    }
    return {};
}

bool Row::isNull(int i) const {
    if (variants_)
        return valueAt(i).isNull();
    const RowCell* c = cell(i);
    // A missing cell, as for index -1, counts as null.
    return !c || c->type == RowCell::Type::Null;
}

int Row::columnCount() const {
    return variants_ ? static_cast<int>(variants_->size()) : count_;
}

QVariantList Row::values() const {
    if (variants_)
        return *variants_;
    QVariantList list;
    list.reserve(count_);
    for (int i = 0; i < count_; ++i)
        list << valueAt(i);
    return list;
}

QString Row::columnName(int i) const {
    return columns_ && i >= 0 && i < columns_->count() ? columns_->names()[i] : QString();
}

QString Row::text(int i) const {
    // Text and null cells are answered straight from the packed cell; other cells and in-memory
    // rows go through valueAt and QVariant's conversion.
    if (const RowCell* c = cell(i)) {
        if (c->type == RowCell::Type::Text)
            return cellText(*c);
        if (c->type == RowCell::Type::Null)
            return {};
    }
    const QVariant v = valueAt(i);
    return v.isNull() ? QString() : v.toString();
}

qint64 Row::integer(int i) const {
    if (const RowCell* c = cell(i)) {
        if (c->type == RowCell::Type::Integer)
            return c->integer;
        if (c->type == RowCell::Type::Null)
            return 0;
    }
    const QVariant v = valueAt(i);
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    // Text that is not a whole number falls back to a double and truncates: 12.5 reads as 12.
    return ok ? n : static_cast<qint64>(v.toDouble());
}

double Row::number(int i) const {
    if (const RowCell* c = cell(i)) {
        if (c->type == RowCell::Type::Real)
            return c->real;
        if (c->type == RowCell::Type::Integer)
            return static_cast<double>(c->integer);
        if (c->type == RowCell::Type::Null)
            return 0.0;
    }
    const QVariant v = valueAt(i);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool Row::boolean(int i) const {
    if (const RowCell* c = cell(i)) {
        if (c->type == RowCell::Type::Integer)
            return c->integer != 0;
        if (c->type == RowCell::Type::Null)
            return false;
    }
    const QVariant v = valueAt(i);
    if (v.isNull())
        return false;
    // For text only 1, true and -1 count as true, after trimming and lowercasing; yes or on read
    // as false.
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("-1");
    }
    return v.toLongLong() != 0;
}

QDate Row::parseDate(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Any other value is taken as text and handed to storedDates::parse.
    return storedDates::parse(v.toString());
}

QDateTime Row::parseDateTime(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString t = v.toString().trimmed();
    // left(19) drops anything after the seconds, such as fractions or a zone, so such text still
    // matches the fixed pattern.
    QDateTime dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    // Text that only parses as a date becomes midnight of that day.
    if (!dt.isValid()) {
        const QDate d = parseDate(v);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}
