#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <initializer_list>
#include <utility>
#include <vector>

namespace billing {

// A bill being made: cb columns to values, posted by the caller with one
// insert. Amounts are yuan with at most two decimals. It reads and writes
// like a QVariantMap, but keeps its values in the table's column order: a
// value set costs a hash look-up instead of a tree insert with a node, and a
// run of bills with the same columns shares one column list. A name that is
// not a cb column is kept too, as a map would keep it.
class BillRow {
public:
    BillRow();
    BillRow(std::initializer_list<std::pair<QString, QVariant>> values);
    explicit BillRow(const QVariantMap& values);

    void insert(const QString& column, const QVariant& value);
    // The value, or `fallback` when the column is not set.
    QVariant value(const QString& column, const QVariant& fallback = {}) const;
    // The value set for the column, or null.
    const QVariant* find(const QString& column) const;
    bool contains(const QString& column) const { return find(column) != nullptr; }
    void remove(const QString& column);
    void clear();
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }

    // The columns set, in the table's order (others after them), and their
    // values in the same order: what an insert of the bill writes. Bills with
    // the same columns get the same list, so comparing two costs nothing.
    const QStringList& columns() const;
    void appendValuesTo(QVariantList& to) const;
    QVariantMap toMap() const;

    friend bool operator==(const BillRow& a, const BillRow& b);

private:
    std::vector<QVariant> values_; // by cb column position
    std::vector<char> set_;        // 1 where a value is set
    QVariantMap others_;
};

} // namespace billing
