/*
 * Tracks and removes temporary files left by killed runs. Files inside the data folder are found
 * by the marker in their name, while temporary files elsewhere are recorded in a list file in the
 * data folder by add() and drop(). sweep() gathers both, removes each with its journal, log and
 * shared-memory companions, clears leftover companions, and empties the list.
 */
#include "temp_files.h"

#include "private_files.h"
#include "util/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString& kMark = util::kTemporaryMark;
// The file itself last: a run killed while removing them leaves the file,
// by whose name the next sweep finds the rest.
const char* const kCompanions[] = {"-journal", "-wal", "-shm", ""};

} // namespace

TemporaryFiles::TemporaryFiles(QString dataFolder) : dataFolder_(std::move(dataFolder)) {}

QString TemporaryFiles::nameFor(const QString& finalPath) {
    return util::temporaryNameFor(finalPath);
}

bool TemporaryFiles::isTemporary(const QString& path) {
    // Only the file name is tested, so a marker in a folder name does not count.
    return QFileInfo(path).fileName().contains(kMark);
}

void TemporaryFiles::removeWithCompanions(const QString& path) {
    for (const char* suffix : kCompanions)
        QFile::remove(path + QLatin1String(suffix));
}

QString TemporaryFiles::listPath() const {
    return QDir(dataFolder_).filePath(QStringLiteral(".luanqishe-temp.lst"));
}

// A missing or unreadable list reads as empty.
QStringList TemporaryFiles::listed() const {
    QFile f(listPath());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TemporaryFiles::writeList(const QStringList& paths) const {
    // An empty list deletes the file instead of leaving an empty one.
    if (paths.isEmpty()) {
        QFile::remove(listPath());
        return;
    }
    // QSaveFile writes to a temporary file and renames it on commit, so a crash leaves the old
    // list whole. A failed open leaves the list unchanged.
    QSaveFile f(listPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    f.write((paths.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (f.commit())
        makePrivate(listPath());
}

void TemporaryFiles::add(const QString& path) const {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Files directly in the data folder are not listed, since the name scan in sweep finds them.
    if (QFileInfo(absolute).absolutePath() == QDir(dataFolder_).absolutePath())
        return; // found by its name anyway
    QStringList paths = listed();
    if (!paths.contains(absolute))
        writeList(paths << absolute);
}

void TemporaryFiles::drop(const QString& path) const {
    QStringList paths = listed();
    // The list is rewritten only when an entry was actually removed.
    if (paths.removeAll(QFileInfo(path).absoluteFilePath()) > 0)
        writeList(paths);
}

int TemporaryFiles::sweep(const QStringList& moreFolders) const {
    QStringList found;
    // Only names of our own making are removed, whatever the list says; a
    // listed file already gone may still have companions.
    for (const QString& p : listed())
        if (isTemporary(p))
            found << p;
    // The data folder is always scanned last, after any extra folders.
    const QStringList folders = QStringList(moreFolders) << dataFolder_;
    for (const QString& folder : folders) {
        // Only names ending in the marker match here. Companion files are handled further down.
        const QStringList names = QDir(folder).entryList({QLatin1Char('*') + kMark},
                                                         QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& n : names)
            found << QDir(folder).filePath(n);
    }
    // A path both listed and found by the scan is removed once.
    found.removeDuplicates();
    int removed = 0;
    for (const QString& p : found) {
        // Only main files that still existed are counted. For example, a listed file already gone
        // adds 0 but still has its companions removed.
        removed += QFileInfo::exists(p) ? 1 : 0;
        removeWithCompanions(p);
    }
    // Companions whose main file is already gone.
    for (const QString& folder : folders)
        for (const char* suffix : kCompanions)
            if (*suffix)
                for (const QString& n : QDir(folder).entryList(
                         {QLatin1Char('*') + kMark + QLatin1String(suffix)}, QDir::Files))
                    QFile::remove(QDir(folder).filePath(n));
    // The list is cleared even when some removals failed.
    writeList({});
    return removed;
}
