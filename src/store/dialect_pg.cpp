#include "dialect.h"

namespace {

// Dates are stored as "yyyy-MM-dd" text on every engine (times as
// "yyyy-MM-dd hh:mm:ss"), so the date functions read the text; an empty text
// reads as no date, as it does on SQLite.
QString asDate(const QString& text) {
    return QStringLiteral("nullif((%1)::text,'')::date").arg(text);
}

QString part(const char* field, const QString& date) {
    return QStringLiteral("extract(%1 from %2)::integer").arg(QLatin1String(field), asDate(date));
}

class PostgresDialect final : public Dialect {
public:
    QString dayKey(const QString& date) const override {
        return QStringLiteral("to_char(%1,'YYYYMMDD')").arg(asDate(date));
    }
    QString monthKey(const QString& date) const override {
        return QStringLiteral("to_char(%1,'YYYYMM')").arg(asDate(date));
    }
    QString daysBetween(const QString& a, const QString& b) const override {
        return QStringLiteral("(%2-%1)").arg(asDate(a), asDate(b));
    }
    QString monthsBetween(const QString& a, const QString& b) const override {
        return QStringLiteral("((%1-%2)*12+%3-%4)")
            .arg(part("year", b), part("year", a), part("month", b), part("month", a));
    }
    QString addDays(const QString& date, const QString& n) const override {
        return QStringLiteral("to_char(%1+(%2)::integer,'YYYY-MM-DD')").arg(asDate(date), n);
    }
    // The server keeps the day within the target month (Jan 31 + 1 = Feb 28).
    QString addMonths(const QString& date, const QString& n) const override {
        return QStringLiteral("to_char((%1+(%2)::integer*interval '1 month')::date,'YYYY-MM-DD')")
            .arg(asDate(date), n);
    }
    QString limit1() const override { return QStringLiteral(" limit 1"); }
    QString boolean(bool value) const override {
        return value ? QStringLiteral("1") : QStringLiteral("0");
    }
    QString sameText(const QString& a, const QString& b) const override {
        return QStringLiteral("lower(%1)=lower(%2)").arg(a, b);
    }
    // The server adds no text to a number by itself; through text the same
    // expression serves number and text columns (a double's text is exact).
    QString number(const QString& value) const override {
        return QStringLiteral("cast(nullif(cast(%1 as text),'') as double precision)").arg(value);
    }
};

} // namespace

std::unique_ptr<Dialect> makePostgresDialect() {
    return std::make_unique<PostgresDialect>();
}
