#include "row.h"

#include "stored_dates.h"

#include <cstring>

RowColumns::RowColumns(QStringList names) : names_(std::move(names)) {
    // The first of repeated names wins, as a reader of "a.*, b.id" expects.
    for (int i = static_cast<int>(names_.size()) - 1; i >= 0; --i) {
        exact_[names_[i]] = i;
        folded_[names_[i].toLower()] = i;
    }
}

int RowColumns::indexOf(const QString& name) const {
    if (const auto it = exact_.constFind(name); it != exact_.cend())
        return *it;
    return folded_.value(name.toLower(), -1);
}

namespace {

// Offsets take two bytes in a row of up to 64 KB (nearly every row), else
// four; the buffer's size tells which.
constexpr qsizetype kShortRow = 0xffff;

qsizetype offsetSize(qsizetype rowBytes) {
    return rowBytes <= kShortRow ? 2 : 4;
}

qsizetype rowBytes(int count, qsizetype payloadBytes) {
    const qsizetype shortRow = count * qsizetype(1 + 2) + payloadBytes;
    return shortRow <= kShortRow ? shortRow : count * qsizetype(1 + 4) + payloadBytes;
}

} // namespace

PackedValues::PackedValues(int count, qsizetype payloadBytes)
    : bytes_(rowBytes(count, payloadBytes), Qt::Uninitialized), count_(count),
      next_(count * (1 + offsetSize(bytes_.size()))) {}

qsizetype PackedValues::payloadSize(Kind kind, int bytes) {
    switch (kind) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
    case Kind::Real:
        return 8;
    case Kind::Text:
    case Kind::Blob:
        break;
    }
    return qsizetype(sizeof(qint32)) + bytes;
}

void PackedValues::add(Kind kind, const void* data, int size) {
    char* out = bytes_.data();
    out[added_] = static_cast<char>(kind);
    const qsizetype width = offsetSize(bytes_.size());
    char* offsetAt = out + count_ + added_ * width;
    if (width == 2) {
        const auto offset = static_cast<quint16>(next_);
        std::memcpy(offsetAt, &offset, sizeof offset);
    } else {
        const auto offset = static_cast<quint32>(next_);
        std::memcpy(offsetAt, &offset, sizeof offset);
    }
    ++added_;
    if (kind == Kind::Text || kind == Kind::Blob) {
        const qint32 n = size;
        std::memcpy(out + next_, &n, sizeof n);
        next_ += sizeof n;
    }
    if (size > 0)
        std::memcpy(out + next_, data, static_cast<size_t>(size));
    next_ += size;
}

const char* PackedValues::payload(int i) const {
    const qsizetype width = offsetSize(bytes_.size());
    const char* offsetAt = bytes_.constData() + count_ + i * width;
    if (width == 2) {
        quint16 offset = 0;
        std::memcpy(&offset, offsetAt, sizeof offset);
        return bytes_.constData() + offset;
    }
    quint32 offset = 0;
    std::memcpy(&offset, offsetAt, sizeof offset);
    return bytes_.constData() + offset;
}

qint64 PackedValues::integer(int i) const {
    qint64 v = 0;
    std::memcpy(&v, payload(i), sizeof v);
    return v;
}

double PackedValues::real(int i) const {
    double v = 0;
    std::memcpy(&v, payload(i), sizeof v);
    return v;
}

int PackedValues::byteCount(int i) const {
    qint32 n = 0;
    std::memcpy(&n, payload(i), sizeof n);
    return n;
}

QString PackedValues::text(int i) const {
    return QString::fromUtf8(payload(i) + sizeof(qint32), byteCount(i));
}

QVariant PackedValues::value(int i) const {
    switch (kind(i)) {
    case Kind::Integer:
        return QVariant(static_cast<qlonglong>(integer(i)));
    case Kind::Real:
        return QVariant(real(i));
    case Kind::Text:
        return QVariant(text(i));
    case Kind::Blob: { // the engine gives no buffer, so a null array, for an empty blob
        const int n = byteCount(i);
        return QVariant(n > 0 ? QByteArray(payload(i) + sizeof(qint32), n) : QByteArray());
    }
    case Kind::Null:
        break;
    }
    return {};
}

Row Row::fromValues(const QStringList& columns, QVariantList values) {
    return Row(std::make_shared<const RowColumns>(columns), std::move(values));
}

Row Row::fromMap(const QVariantMap& values, const QStringList& columns) {
    const QStringList names = columns.isEmpty() ? values.keys() : columns;
    QVariantList list;
    list.reserve(names.size());
    for (const QString& name : names)
        list << values.value(name);
    return fromValues(names, std::move(list));
}

QVariant Row::valueAt(int i) const {
    if (packed_)
        return inPacked(i) ? packed_.value(i) : QVariant();
    return i >= 0 && i < values_.size() ? values_[i] : QVariant();
}

const QVariantList& Row::values() const {
    if (packed_ && values_.size() != packed_.count()) {
        values_.clear();
        values_.reserve(packed_.count());
        for (int i = 0; i < packed_.count(); ++i)
            values_ << packed_.value(i);
    }
    return values_;
}

// The typed readers below answer numbers, nulls and texts of a packed row
// straight from its cells; anything else goes the QVariant way, which they
// match exactly.
bool Row::isNull(int i) const {
    if (packed_)
        return !inPacked(i) || packed_.kind(i) == PackedValues::Kind::Null;
    return valueAt(i).isNull();
}

QDate Row::date(int i) const {
    if (inPacked(i) && packed_.kind(i) == PackedValues::Kind::Text)
        return storedDates::parse(packed_.text(i));
    return parseDate(valueAt(i));
}

QString Row::columnName(int i) const {
    return columns_ && i >= 0 && i < columns_->count() ? columns_->names()[i] : QString();
}

QString Row::text(int i) const {
    if (inPacked(i)) {
        if (packed_.kind(i) == PackedValues::Kind::Text)
            return packed_.text(i);
        if (packed_.kind(i) == PackedValues::Kind::Null)
            return {};
    }
    const QVariant v = valueAt(i);
    return v.isNull() ? QString() : v.toString();
}

qint64 Row::integer(int i) const {
    if (inPacked(i)) {
        if (packed_.kind(i) == PackedValues::Kind::Integer)
            return packed_.integer(i);
        if (packed_.kind(i) == PackedValues::Kind::Null)
            return 0;
    }
    const QVariant v = valueAt(i);
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : static_cast<qint64>(v.toDouble());
}

double Row::number(int i) const {
    if (packed_) {
        if (!inPacked(i))
            return 0.0;
        switch (packed_.kind(i)) {
        case PackedValues::Kind::Null:
            return 0.0;
        case PackedValues::Kind::Integer:
            return static_cast<double>(packed_.integer(i));
        case PackedValues::Kind::Real:
            return packed_.real(i);
        default:
            break;
        }
    }
    const QVariant v = valueAt(i);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool Row::boolean(int i) const {
    if (inPacked(i)) {
        if (packed_.kind(i) == PackedValues::Kind::Integer)
            return packed_.integer(i) != 0;
        if (packed_.kind(i) == PackedValues::Kind::Null)
            return false;
    }
    const QVariant v = valueAt(i);
    if (v.isNull())
        return false;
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
    QDateTime dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = parseDate(v);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}
