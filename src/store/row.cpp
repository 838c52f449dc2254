#include "row.h"

bool Row::isNull(const QString& column) const {
    const int i = record_.indexOf(column);
    return i < 0 || record_.isNull(i);
}

QVariant Row::value(const QString& column) const {
    const int i = record_.indexOf(column);
    return i < 0 ? QVariant() : record_.value(i);
}

QString Row::text(const QString& column) const {
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

qint64 Row::integer(const QString& column) const {
    const QVariant v = value(column);
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : static_cast<qint64>(v.toDouble());
}

double Row::number(const QString& column) const {
    const QVariant v = value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool Row::boolean(const QString& column) const {
    const QVariant v = value(column);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("-1");
    }
    return v.toLongLong() != 0;
}

QDate Row::date(const QString& column) const {
    return parseDate(value(column));
}

QDateTime Row::dateTime(const QString& column) const {
    return parseDateTime(value(column));
}

QDate Row::parseDate(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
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
