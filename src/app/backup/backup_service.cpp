/*
 * Makes and checks backup copies of the SQLite database. backupDatabase refuses an existing target
 * and copies the live file into a uniquely named ".part" file beside it through copyDatabase. That
 * copy uses SQLite's online backup, leaves write-ahead logging and must pass integrity_check. The
 * part file then takes the target's name, and the folder is synced. checkBackupFile accepts a file
 * only if it passes integrity_check, has a schema_version between 1 and schema::kVersion, and
 * holds every table of the current schema. backupTargetName swaps or appends the extension, using
 * isExtension.
 */
#include "backup_service.h"

#include "durable_copy.h"
#include "schema.h"
#include "sqlite_file.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <sqlite3.h>

namespace {

const QString kNotADatabase = QStringLiteral("所选文件不是数据库文件，不能恢复！");
const QString kDamaged = QStringLiteral("所选文件已损坏(完整性检查未通过)，不能恢复！");
const QString kForeign = QStringLiteral("所选文件不是本系统的数据库备份，不能恢复！");

// SQLITE_NOTADB means the file is not a database at all; any other open or query failure is
// reported as damage.
Outcome unreadable(const SqliteFile& f) {
    return Outcome::failure(f.errorCode() == SQLITE_NOTADB ? kNotADatabase : kDamaged);
}

// The online backup into an empty file; afterwards the copy stands alone
// (no write-ahead log) and has passed integrity_check.
Outcome copyDatabase(const QString& livePath, const QString& copyPath) {
    SqliteFile source(livePath, SqliteFile::Mode::Existing);
    if (!source.isOpen())
        return Outcome::failure(source.errorText());
    SqliteFile copy(copyPath, SqliteFile::Mode::Create);
    if (!copy.isOpen())
        return Outcome::failure(copy.errorText());
    // A null backup object means setup failed, and the reason is kept on the destination handle.
    sqlite3_backup* b = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
    if (!b)
        return Outcome::failure(QString::fromUtf8(sqlite3_errmsg(copy.handle())));
    // A step count of -1 copies every page in one call. Finish runs even after a failed step so
    // the backup object is always released. The step's error is reported in preference to
    // finish's.
    const int stepped = sqlite3_backup_step(b, -1);
    const int finished = sqlite3_backup_finish(b);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        return Outcome::failure(
            QString::fromUtf8(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished)));
    if (!copy.column(QStringLiteral("PRAGMA journal_mode=DELETE")))
        return Outcome::failure(copy.errorText());
    const auto check = copy.column(QStringLiteral("PRAGMA integrity_check"));
    // integrity_check returns the single row "ok" for a sound file and one row per problem
    // otherwise, so anything but exactly {"ok"} fails.
    if (!check || *check != QStringList{QStringLiteral("ok")})
        return Outcome::failure(QStringLiteral("备份文件完整性检查未通过"));
    if (!copy.close())
        return Outcome::failure(copy.errorText());
    return Outcome::success();
}

bool isExtension(const QString& suffix) {
    // Letters and digits with at least one letter: "txt" and "mp3" match, while "2024" and the
    // empty suffix of a name without a dot do not.
    static const QRegularExpression ext(QStringLiteral("^[A-Za-z0-9]*[A-Za-z][A-Za-z0-9]*$"));
    return ext.match(suffix).hasMatch();
}

} // namespace

QString backupTargetName(const QString& chosen) {
    const QString suffix = QFileInfo(chosen).suffix();
    if (!isExtension(suffix))
        return chosen + QStringLiteral(".jbk");
    // The suffix is cut but the dot is kept: for "a.txt" the suffix has 3 chars, left(5-3) gives
    // "a.", and the result is "a.jbk".
    return chosen.left(chosen.size() - suffix.size()) + QStringLiteral("jbk");
}

Outcome backupDatabase(const QString& livePath, const QString& target) {
    if (QFileInfo::exists(target))
        return Outcome::failure(kBackupExists);
    if (!QFileInfo(livePath).isFile())
        return Outcome::failure(QStringLiteral("数据库文件不存在: ") + livePath);
    // The XXXXXX template gives a unique name in the target's folder, so the later rename stays on
    // one file system. The file is closed again right away so that SQLite opens the empty file by
    // path.
    QTemporaryFile part(target + QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        return Outcome::failure(part.errorString());
    part.close();
    // On failure the part file keeps auto-remove and is deleted when it goes out of scope.
    if (Outcome o = copyDatabase(livePath, part.fileName()); !o)
        return o;
    // rename() never replaces a file that appeared meanwhile.
    if (!part.rename(target))
        return Outcome::failure(QStringLiteral("备份文件改名失败: ") + part.errorString());
    // Needed after the rename, or the destructor would delete the finished backup.
    part.setAutoRemove(false);
    syncFolder(QFileInfo(target).absolutePath());
    return Outcome::success();
}

Outcome checkBackupFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return Outcome::failure(QStringLiteral("所选文件不存在: ") + path);
    SqliteFile f(path, SqliteFile::Mode::Inspect);
    if (!f.isOpen())
        return unreadable(f);
    const auto check = f.column(QStringLiteral("PRAGMA integrity_check"));
    if (!check)
        return unreadable(f);
    if (*check != QStringList{QStringLiteral("ok")})
        return Outcome::failure(kDamaged);
    const auto tables =
        f.column(QStringLiteral("select name from sqlite_master where type='table'"));
    if (!tables)
        return unreadable(f);
    if (!tables->contains(QStringLiteral("schema_version")))
        return Outcome::failure(kForeign);
    const auto version = f.column(QStringLiteral("select max(version) from schema_version"));
    // A missing result or an empty table (max gives NULL, which converts to 0) yields 0, which
    // counts as foreign.
    const int found = version && !version->isEmpty() ? version->first().toInt() : 0;
    if (found < 1)
        return Outcome::failure(kForeign);
    if (found > schema::kVersion)
        return Outcome::failure(
            QStringLiteral("所选备份的数据库版本(%1)比本程序(%2)新，请使用新版程序恢复！")
                .arg(found)
                .arg(schema::kVersion));
    // Every table of this version must exist; extra tables are allowed.
    for (const TableDef& t : schema::tables())
        if (!tables->contains(t.name))
            return Outcome::failure(kForeign);
    return Outcome::success();
}
