#include "dialect.h"
#include "dialect_row_order.h"

namespace {

QString part(const char* fmt, const QString& date) {
    return QStringLiteral("CAST(strftime('%1',%2) AS INTEGER)").arg(QLatin1String(fmt), date);
}

class SqliteDialect final : public Dialect {
public:
    QString dayKey(const QString& date) const override {
        return QStringLiteral("strftime('%Y%m%d',%1)").arg(date);
    }
    QString monthKey(const QString& date) const override {
        return QStringLiteral("strftime('%Y%m',%1)").arg(date);
    }
    QString daysBetween(const QString& a, const QString& b) const override {
        return QStringLiteral("CAST(julianday(date(%2)) - julianday(date(%1)) AS INTEGER)")
            .arg(a, b);
    }
    QString monthsBetween(const QString& a, const QString& b) const override {
        return QStringLiteral("((%1-%2)*12+%3-%4)")
            .arg(part("%Y", b), part("%Y", a), part("%m", b), part("%m", a));
    }
    QString addDays(const QString& date, const QString& n) const override {
        return QStringLiteral("date(%1,(%2)||' days')").arg(date, n);
    }
    QString addMonths(const QString& date, const QString& n) const override {
        // SQLite rolls Jan 31 + 1 month over into March; go to the first of the
        // target month and add back the day, capped at that month's last day.
        const QString first =
            QStringLiteral("date(%1,'start of month',(%2)||' months')").arg(date, n);
        const QString lastDay =
            QStringLiteral("CAST(strftime('%d',date(%1,'+1 month','-1 day')) AS INTEGER)")
                .arg(first);
        return QStringLiteral("date(%1,(min(%2,%3)-1)||' days')")
            .arg(first, part("%d", date), lastDay);
    }
    QString limit1() const override { return QStringLiteral(" limit 1"); }
    QString boolean(bool value) const override {
        return value ? QStringLiteral("1") : QStringLiteral("0");
    }
    // NOCASE folds ASCII letters only, so 张三 and 張三 stay different.
    QString sameText(const QString& a, const QString& b) const override {
        return QStringLiteral("(%1)=(%2) collate nocase").arg(a, b);
    }
    // Arithmetic reads a number kept as text by itself.
    QString number(const QString& value) const override { return value; }
};

} // namespace

std::unique_ptr<Dialect> makeSqliteDialect() {
    return std::make_unique<SqliteDialect>();
}

QString insertionOrder(const Dialect&) {
    // SQLite numbers every row of an ordinary table in the order it was written.
    return QStringLiteral("rowid");
}
