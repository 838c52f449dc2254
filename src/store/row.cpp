#include "row.h"

#include "stored_dates.h"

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
    return i >= 0 && i < values_.size() ? values_[i] : QVariant();
}

QString Row::columnName(int i) const {
    return columns_ && i >= 0 && i < columns_->count() ? columns_->names()[i] : QString();
}

QString Row::text(int i) const {
    const QVariant v = valueAt(i);
    return v.isNull() ? QString() : v.toString();
}

qint64 Row::integer(int i) const {
    const QVariant v = valueAt(i);
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : static_cast<qint64>(v.toDouble());
}

double Row::number(int i) const {
    const QVariant v = valueAt(i);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool Row::boolean(int i) const {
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
