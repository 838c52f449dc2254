#pragma once

#include "outcome.h"

#include <QString>

// Puts a backup file in the place of the live database in two steps, so
// that the live database is closed only once the backup has passed its checks.
class RestoreJob {
public:
    RestoreJob(QString livePath, QString backupFile);
    // Removes a prepared copy that was never committed.
    ~RestoreJob();
    RestoreJob(const RestoreJob&) = delete;
    RestoreJob& operator=(const RestoreJob&) = delete;

    // Copies the backup beside the live database and checks the copy; the
    // live database is not touched. The failure is the reason for the user.
    Outcome prepare();
    // With the live database closed: keeps it as "<name>.bak" and puts the
    // prepared copy in its place in one rename.
    Outcome commit();

    QString keptPath() const { return live_ + QStringLiteral(".bak"); }

private:
    QString stagedPath() const { return live_ + QStringLiteral(".restore"); }
    Outcome settleLiveLog();

    QString live_;
    QString backup_;
    bool prepared_ = false;
};
