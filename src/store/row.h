#pragma once

#include "money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

// The column names of a result, with the name -> index table built once per
// statement and shared by all of its rows. Names are found as written first,
// then ignoring case; a repeated name finds its first column.
class RowColumns {
public:
    explicit RowColumns(QStringList names);
    const QStringList& names() const { return names_; }
    int count() const { return static_cast<int>(names_.size()); }
    int indexOf(const QString& name) const;

private:
    QStringList names_;
    QHash<QString, int> exact_;
    QHash<QString, int> folded_;
};

// The values of a row as a statement gave them, in one buffer: a kind and an
// offset per value, then the payloads (numbers in 8 bytes, texts as UTF-8 and
// blobs with their length). QVariants and QStrings are made only for the
// values read, so reading many rows costs little more than stepping through
// them. Copies share the buffer.
class PackedValues {
public:
    enum class Kind : quint8 { Null, Integer, Real, Text, Blob };

    PackedValues() = default;
    // Room for `count` values whose payloads take `payloadBytes` in all
    // (payloadSize of each); the values are then added in order.
    PackedValues(int count, qsizetype payloadBytes);
    static qsizetype payloadSize(Kind kind, int bytes);
    void addNull() { add(Kind::Null, nullptr, 0); }
    void addInteger(qint64 v) { add(Kind::Integer, &v, sizeof v); }
    void addReal(double v) { add(Kind::Real, &v, sizeof v); }
    void addText(const char* utf8, int size) { add(Kind::Text, utf8, size); }
    void addBlob(const void* data, int size) { add(Kind::Blob, data, size); }

    explicit operator bool() const { return count_ > 0; }
    int count() const { return count_; }
    Kind kind(int i) const { return static_cast<Kind>(bytes_[i]); }
    qint64 integer(int i) const;
    double real(int i) const;
    QString text(int i) const;
    // The value as a QVariant of the type the engine gave: qlonglong, double,
    // QString, QByteArray or null.
    QVariant value(int i) const;

private:
    void add(Kind kind, const void* data, int size);
    const char* payload(int i) const;
    int byteCount(int i) const;

    QByteArray bytes_;
    int count_ = 0;
    int added_ = 0;
    qsizetype next_ = 0; // where the next payload goes
};

// One result row, read by column name or by index. Null reads as the empty
// text, 0 or false, the way every caller of the store expects.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const RowColumns> columns, QVariantList values)
        : columns_(std::move(columns)), values_(std::move(values)) {}
    Row(std::shared_ptr<const RowColumns> columns, PackedValues packed)
        : columns_(std::move(columns)), packed_(std::move(packed)) {}
    // A row built in memory, values as given, in the order of `columns`.
    static Row fromValues(const QStringList& columns, QVariantList values);
    // The map's values under `columns` (all keys when empty).
    static Row fromMap(const QVariantMap& values, const QStringList& columns = {});

    int indexOf(const QString& column) const { return columns_ ? columns_->indexOf(column) : -1; }
    bool has(const QString& column) const { return indexOf(column) >= 0; }

    bool isNull(int i) const;
    QVariant valueAt(int i) const;
    QString text(int i) const;
    qint64 integer(int i) const;
    double number(int i) const;
    Money money(int i) const { return Money::fromYuan(number(i)); }
    bool boolean(int i) const;
    QDate date(int i) const;
    QDateTime dateTime(int i) const { return parseDateTime(valueAt(i)); }

    bool isNull(const QString& column) const { return isNull(indexOf(column)); }
    QVariant value(const QString& column) const { return valueAt(indexOf(column)); }
    QString text(const QString& column) const { return text(indexOf(column)); }
    qint64 integer(const QString& column) const { return integer(indexOf(column)); }
    double number(const QString& column) const { return number(indexOf(column)); }
    Money money(const QString& column) const { return money(indexOf(column)); }
    bool boolean(const QString& column) const { return boolean(indexOf(column)); }
    QDate date(const QString& column) const { return date(indexOf(column)); }
    QDateTime dateTime(const QString& column) const { return dateTime(indexOf(column)); }

    int columnCount() const { return packed_ ? packed_.count() : static_cast<int>(values_.size()); }
    QString columnName(int i) const;
    // Every value at once; a row read from a statement makes the list on the first call.
    const QVariantList& values() const;
    const std::shared_ptr<const RowColumns>& columns() const { return columns_; }

    // Parses the stored forms "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss" and ISO text.
    static QDate parseDate(const QVariant& v);
    static QDateTime parseDateTime(const QVariant& v);

private:
    bool inPacked(int i) const { return packed_ && i >= 0 && i < packed_.count(); }

    std::shared_ptr<const RowColumns> columns_;
    PackedValues packed_;         // a row read from a statement
    mutable QVariantList values_; // a row built in memory; else made on demand
};
