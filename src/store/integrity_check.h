#pragma once

#include <QDate>
#include <QString>

// When an open of a database file runs the full integrity check: reading the
// whole file grows with it, so it runs on the first open of a day and after
// the program ended without closing the file (its "open" marker is still
// there), not at every login.
class IntegrityCheckSchedule {
public:
    explicit IntegrityCheckSchedule(QString databasePath);

    bool due(const QDate& today) const;
    // After a successful open: sets the marker, and notes the day when the
    // check ran.
    void opened(const QDate& today, bool checked) const;
    // At a normal close: removes the marker.
    void closed() const;

private:
    QString marker() const;
    QString checkedOn() const;

    QString path_;
};
