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

// Cells of result rows packed into shared blocks: a row read from a statement
// costs no allocation of its own, and a text becomes a QString only when read.
struct RowCell {
    enum class Type : quint8 { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    quint32 size = 0; // bytes of a text or blob
    union {
        qint64 integer;
        double real;
        quint64 offset; // of a text or blob, from the row's first cell
    };
    RowCell() : integer(0) {}
};

class RowBlock;

// Hands out room for the rows of one result. Rows keep their block alive, so
// a row may outlive the result and the arena it came from.
class RowArena {
public:
    // Room for `cells` cells followed by `bytes` bytes of text, 8-aligned.
    RowCell* allocate(int cells, qsizetype bytes, std::shared_ptr<const RowBlock>& block);

private:
    std::shared_ptr<RowBlock> block_;
};

// One result row, read by column name or by index. Null reads as the empty
// text, 0 or false, the way every caller of the store expects.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const RowColumns> columns, QVariantList values)
        : columns_(std::move(columns)),
          variants_(std::make_shared<const QVariantList>(std::move(values))) {}
    // A row of packed cells; `cells` lies inside `block`.
    Row(std::shared_ptr<const RowColumns> columns, std::shared_ptr<const RowBlock> block,
        const RowCell* cells, int count)
        : columns_(std::move(columns)), block_(std::move(block)), cells_(cells), count_(count) {}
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
    QDate date(int i) const { return parseDate(valueAt(i)); }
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

    int columnCount() const;
    QString columnName(int i) const;
    QVariantList values() const;
    const std::shared_ptr<const RowColumns>& columns() const { return columns_; }

    // Parses the stored forms "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss" and ISO text.
    static QDate parseDate(const QVariant& v);
    static QDateTime parseDateTime(const QVariant& v);

private:
    const RowCell* cell(int i) const {
        return cells_ && i >= 0 && i < count_ ? cells_ + i : nullptr;
    }
    QString cellText(const RowCell& c) const;

    std::shared_ptr<const RowColumns> columns_;
    std::shared_ptr<const QVariantList> variants_; // a row built in memory
    std::shared_ptr<const RowBlock> block_;        // or packed cells
    const RowCell* cells_ = nullptr;
    int count_ = 0;
};
