#pragma once

#include <QString>
#include <QStringList>

// Temporary files of backup, restore and a new database carry ".lqstmp" in
// their names, so that what a killed run left behind is known for ours and
// removed by the next run. A temporary file outside the data folder (beside
// a backup the user placed elsewhere) is also listed in the data folder
// until its work is over.
class TemporaryFiles {
public:
    explicit TemporaryFiles(QString dataFolder);

    // A new unused temporary name beside the final file.
    static QString nameFor(const QString& finalPath);
    static bool isTemporary(const QString& path);

    // Lists a temporary file before it is created, and drops it from the
    // list once it is renamed or removed.
    void add(const QString& path) const;
    void drop(const QString& path) const;

    // Removes the temporary files of earlier runs: those listed and those in
    // the data folder and in the given folders; returns how many. Call only
    // while holding the folder lock, so no running job loses its file.
    int sweep(const QStringList& moreFolders = {}) const;

    // A temporary file with its SQLite companions (-journal, -wal, -shm).
    static void removeWithCompanions(const QString& path);

private:
    QString listPath() const;
    QStringList listed() const;
    void writeList(const QStringList& paths) const;

    QString dataFolder_;
};
