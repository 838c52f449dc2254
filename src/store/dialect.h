#pragma once

#include <QString>
#include <memory>

// The engine-specific pieces of SQL. Every argument is an SQL expression
// (a column name, a placeholder or a literal), never user text.
class Dialect {
public:
    virtual ~Dialect() = default;
    // "yyyymmdd" and "yyyymm" texts of a date expression, for range tests as text.
    virtual QString dayKey(const QString& date) const = 0;
    virtual QString monthKey(const QString& date) const = 0;
    // Whole days from a to b (b - a), counting date boundaries.
    virtual QString daysBetween(const QString& a, const QString& b) const = 0;
    // Whole months from a to b, counting month boundaries crossed (Jan 31 -> Feb 1 is 1).
    virtual QString monthsBetween(const QString& a, const QString& b) const = 0;
    // date + n days (n may be negative); the result is a date.
    virtual QString addDays(const QString& date, const QString& n) const = 0;
    // date + n months, clamped to the end of the target month (Jan 31 + 1 = Feb 28).
    virtual QString addMonths(const QString& date, const QString& n) const = 0;
    // Appended to a select to keep its first row.
    virtual QString limit1() const = 0;
    virtual QString boolean(bool value) const = 0;
    // Equality of two texts ignoring the case of ASCII letters, the way codes,
    // names and logins compare.
    virtual QString sameText(const QString& a, const QString& b) const = 0;
    // A value of any stored type (a number, or a number kept as text) read as
    // a number for arithmetic, an empty text as null.
    virtual QString number(const QString& value) const = 0;
    // True when a text expression is null or empty.
    QString isEmpty(const QString& text) const {
        return QStringLiteral("coalesce(%1,'')=''").arg(text);
    }
};

std::unique_ptr<Dialect> makeSqliteDialect();
