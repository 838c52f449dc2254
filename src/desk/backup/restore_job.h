#pragma once

#include "outcome.h"

#include <QString>
#include <QStringList>
#include <functional>

// Puts a backup file in the place of the live database in two steps, so
// that the live database is closed only once the backup has passed its checks.
class RestoreJob {
public:
    // Copies `length` bytes (all when negative) of one file into another.
    using Copier = std::function<Outcome(const QString& from, const QString& to, qint64 length)>;

    RestoreJob(QString livePath, QString backupFile, int keepGenerations = 5, Copier copier = {});
    // Removes a prepared copy that was never committed.
    ~RestoreJob();
    RestoreJob(const RestoreJob&) = delete;
    RestoreJob& operator=(const RestoreJob&) = delete;

    // Checks the backup, copies its database image beside the live database
    // (applying a write-ahead log found beside a plain file) and checks the
    // copy again; the live database is not touched. The failure is the
    // reason for the user.
    Outcome prepare();
    // With the live database closed: keeps it as "fw.db.bak-<time>" (the
    // newest `keepGenerations` are kept) and puts the prepared copy in its
    // place in one rename.
    Outcome commit();

    // After a successful prepare(): empty for a sealed backup; for a plain
    // database file, what the operator must see and confirm first.
    const QString& unsealedNotice() const { return unsealedNotice_; }

    // The kept database of the last commit; empty before.
    const QString& keptPath() const { return kept_; }
    // The private copy that commit() puts in place, once prepare() has
    // succeeded. It goes with the job.
    const QString& stagedPath() const { return staged_; }
    // The kept databases beside a live database, oldest first.
    static QStringList generations(const QString& livePath);

private:
    Outcome stageSealed(qint64 length);
    Outcome stagePlain();
    Outcome stageWithLog();
    Outcome settleLiveLog();
    void pruneGenerations(int keep) const;
    QString newGenerationPath() const;

    QString live_;
    QString backup_;
    int keep_;
    Copier copy_;
    QString staged_;
    QString kept_;
    QString unsealedNotice_;
};
