#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>

// Whether a bound value is stored as NULL: an empty variant, and also an
// invalid date or time (an empty date box), which Qt does not count as null
// and which would otherwise be stored as an empty text on one path and NULL
// on another.
inline bool storesNull(const QVariant& v) {
    if (v.isNull())
        return true;
    if (v.typeId() == QMetaType::QDate)
        return !v.toDate().isValid();
    if (v.typeId() == QMetaType::QDateTime)
        return !v.toDateTime().isValid();
    return false;
}
