// The crash trials' helper: a long write to be killed, and the checks made
// after each kill.
#include "backup_service.h"
#include "data_folder_guard.h"
#include "database.h"
#include "folder_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {

// With create off, openSqlite is asked not to make a new database file, so every command works on
// the folder's existing fw.db.
std::unique_ptr<Database> openLive(const QString& dir) {
    Database::Options o;
    o.create = false;
    return Database::openSqlite(QDir(dir).filePath(QStringLiteral("fw.db")), o);
}

// One transaction of `rows` clients: after a kill, all of them or none.
int write(const QString& dir, int rows) {
    // Exit code 3 tells the trial that the data folder could not be claimed, and nothing is
    // written.
    FolderLock lock(dir);
    if (!claimDataFolder(lock, dir))
        return 3;
    auto db = openLive(dir);
    Transaction tx(*db);
    // New ids continue from the current maximum, with coalesce giving 0 on an empty table, so
    // repeated runs between kills never reuse an id.
    qint64 id = db->scalar(QStringLiteral("select coalesce(max(id),0) from baseinfo")).toLongLong();
    // The 120-character filler makes each row large, so the write lasts long enough to be killed
    // partway.
    const QString filler(120, QChar(0x623F));
    for (int i = 0; i < rows; ++i)
        db->exec(QStringLiteral("insert into baseinfo(id,flag,code,name) values(?,2,?,?)"),
                 {++id, QStringLiteral("c%1").arg(id), filler});
    // The rows become part of the database only at this commit, which is what the check after a
    // kill relies on.
    tx.commit();
    return 0;
}

// Prints "<integrity> <clients> <operators named system>".
int check(const QString& dir, QTextStream& out) {
    auto db = openLive(dir);
    const QString integrity = db->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    out << integrity << ' '
        << db->scalar(QStringLiteral("select count(*) from baseinfo where flag=2")).toInt() << ' '
        << db->scalar(
                 QStringLiteral("select count(*) from baseinfo where flag=9 and code='system'"))
               .toInt()
        << '\n';
    // The counts are printed either way; only the integrity result decides the exit code.
    return integrity == QLatin1String("ok") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments();
    const QString command = args.value(1);
    try {
        if (command == QLatin1String("write"))
            return write(args.value(2), args.value(3).toInt());
        if (command == QLatin1String("check"))
            return check(args.value(2), out);
        if (command == QLatin1String("verify")) {
            // verify prints ok or the failure message of checkBackupFile for the given file.
            const Outcome o = checkBackupFile(args.value(2));
            out << (o ? QStringLiteral("ok") : o.message) << '\n';
            return o ? 0 : 1;
        }
    } catch (const DbError& e) {
        out << e.message() << '\n';
        return 2;
    }
    out << "crash_probe write DIR ROWS | check DIR | verify FILE\n";
    return 64;
}
