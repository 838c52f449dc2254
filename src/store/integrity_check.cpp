/*
 * Decides when the integrity check is due from two files beside the database. One is an "open"
 * marker that exists while the file is open, the other holds the last day checked. Call due before
 * opened, because opened recreates the marker.
 */
#include "integrity_check.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

IntegrityCheckSchedule::IntegrityCheckSchedule(QString databasePath)
    : path_(std::move(databasePath)) {}

QString IntegrityCheckSchedule::marker() const {
    return path_ + QStringLiteral(".open");
}

QString IntegrityCheckSchedule::checkedOn() const {
    return path_ + QStringLiteral(".checked");
}

bool IntegrityCheckSchedule::due(const QDate& today) const {
    if (QFile::exists(marker()))
        return true;
    QFile f(checkedOn());
    if (!f.open(QIODevice::ReadOnly))
        return true;
    // A missing or unparsable day gives an invalid date, which never equals today, so the check
    // runs.
    const QDate last = QDate::fromString(QString::fromLatin1(f.readAll()).trimmed(), kDayFormat);
    return last != today;
}

void IntegrityCheckSchedule::opened(const QDate& today, bool checked) const {
    QFile m(marker());
    if (m.open(QIODevice::WriteOnly | QIODevice::Truncate))
        m.close();
    if (!checked)
        return;
    // QSaveFile replaces the day file only on commit, so a failed write leaves the previous day
    // intact.
    QSaveFile f(checkedOn());
    if (f.open(QIODevice::WriteOnly)) {
        f.write(today.toString(kDayFormat).toLatin1());
        f.commit();
    }
}

void IntegrityCheckSchedule::closed() const {
    QFile::remove(marker());
}
