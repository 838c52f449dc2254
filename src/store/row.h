#pragma once

#include "money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// One result row read by column name. Null reads as the empty text, 0 or false,
// the way every caller of the store expects.
class Row {
public:
    Row() = default;
    explicit Row(QSqlRecord record) : record_(std::move(record)) {}

    bool has(const QString& column) const { return record_.indexOf(column) >= 0; }
    bool isNull(const QString& column) const;
    QVariant value(const QString& column) const;
    QString text(const QString& column) const;
    qint64 integer(const QString& column) const;
    double number(const QString& column) const;
    Money money(const QString& column) const { return Money::fromYuan(number(column)); }
    bool boolean(const QString& column) const;
    QDate date(const QString& column) const;
    QDateTime dateTime(const QString& column) const;

    int columnCount() const { return record_.count(); }
    QString columnName(int i) const { return record_.fieldName(i); }
    QVariant valueAt(int i) const { return record_.value(i); }
    const QSqlRecord& record() const { return record_; }

    // Parses the stored forms "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss" and ISO text.
    static QDate parseDate(const QVariant& v);
    static QDateTime parseDateTime(const QVariant& v);

private:
    QSqlRecord record_;
};
