/*
 * Writes and verifies backup files. writeBackup has a supplied maker produce the image under a
 * temporary part name; backupDatabase's maker uses SQLite's online backup. The image is then
 * switched to a rollback journal, integrity-checked and sealed, renamed into place, and its folder
 * is synced. checkBackupFile verifies a sealed file's seal before its content. An unsealed file
 * must first pass the header's length check. The backup_messages texts are the failure reasons
 * shown to the user.
 */
#include "backup_service.h"

#include "backup_seal.h"
#include "durable_copy.h"
#include "private_files.h"
#include "schema.h"
#include "sqlite_file.h"
#include "temp_files.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <sqlite3.h>

namespace backup_messages {
QString missing(const QString& path) {
    return QStringLiteral("所选文件不存在: %1").arg(path);
}
QString unreadable(const QString& path) {
    return QStringLiteral("无法读取所选文件(请检查文件权限或所在的磁盘)，不能恢复！\n%1").arg(path);
}
QString notADatabase(const QString& path) {
    return QStringLiteral("所选文件不是数据库文件，不能恢复！\n%1").arg(path);
}
QString damaged(const QString& path) {
    return QStringLiteral("所选文件已损坏(完整性检查未通过)，不能恢复！\n%1").arg(path);
}
QString incomplete(const QString& path) {
    return QStringLiteral("所选文件已损坏(文件长度与数据库的页数不符，文件不完整)，不能恢复！\n%1")
        .arg(path);
}
QString sealBroken(const QString& path) {
    return QStringLiteral("所选文件已损坏(长度或校验和与备份时不符)，不能恢复！\n%1").arg(path);
}
QString foreign(const QString& path) {
    return QStringLiteral("所选文件不是本系统的数据库备份，不能恢复！\n%1").arg(path);
}
} // namespace backup_messages

namespace {

using namespace backup_messages;

constexpr int kHeaderSize = 100;

// Unreadable-file codes and the not-a-database code get their own messages; every other code is
// reported as damage.
Outcome openFailure(const SqliteFile& f, const QString& shown) {
    switch (f.errorCode()) {
    case SQLITE_NOTADB:
        return Outcome::failure(notADatabase(shown));
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
    case SQLITE_AUTH:
        return Outcome::failure(unreadable(shown));
    default:
        return Outcome::failure(damaged(shown));
    }
}

// The length SQLite's header promises: page size times page count.
Outcome checkHeader(const QString& path, const QString& shown) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Outcome::failure(unreadable(shown));
    const qint64 size = f.size();
    // An empty file is reported as not this system's backup rather than as not a database.
    if (size == 0)
        return Outcome::failure(foreign(shown));
    const QByteArray h = f.read(kHeaderSize);
    // The 16-byte literal includes the terminating NUL that follows the 15 characters of the
    // header string.
    if (!h.startsWith(QByteArray("SQLite format 3", 16)))
        return Outcome::failure(notADatabase(shown));
    // A file that starts like a database but is shorter than the 100-byte header is reported as
    // incomplete.
    if (h.size() < kHeaderSize)
        return Outcome::failure(incomplete(shown));
    const auto* bytes = reinterpret_cast<const uchar*>(h.constData());
    const quint16 rawPageSize = qFromBigEndian<quint16>(bytes + 16);
    // A stored value of 1 stands for a page size of 65536, which does not fit in 16 bits.
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return Outcome::failure(damaged(shown));
    const quint32 changeCounter = qFromBigEndian<quint32>(bytes + 24);
    const quint32 pages = qFromBigEndian<quint32>(bytes + 28);
    const quint32 validFor = qFromBigEndian<quint32>(bytes + 92);
    // The page count is trusted only when it is nonzero and its valid-for number equals the change
    // counter. Otherwise the size only has to be a multiple of the page size. For example,
    // 4096-byte pages and 10 pages require exactly 40960 bytes, so a sealed file, 48 bytes longer,
    // would fail here.
    const bool countValid = pages > 0 && changeCounter == validFor;
    if (countValid ? size != pageSize * pages : size % pageSize != 0)
        return Outcome::failure(incomplete(shown));
    return Outcome::success();
}

// integrity_check, our tables and a version this program can open.
Outcome checkContent(const QString& path, const QString& shown) {
    SqliteFile f(path, SqliteFile::Mode::Inspect);
    if (!f.isOpen())
        return openFailure(f, shown);
    const auto check = f.column(QStringLiteral("PRAGMA integrity_check"));
    if (!check)
        return openFailure(f, shown);
    // A clean database answers with exactly one row, "ok". Any other answer is reported as damage.
    if (*check != QStringList{QStringLiteral("ok")})
        return Outcome::failure(damaged(shown));
    const auto tables =
        f.column(QStringLiteral("select name from sqlite_master where type='table'"));
    if (!tables)
        return openFailure(f, shown);
    if (!tables->contains(QStringLiteral("schema_version")))
        return Outcome::failure(foreign(shown));
    const auto version = f.column(QStringLiteral("select max(version) from schema_version"));
    // A missing, empty or non-numeric version counts as 0, which marks the file as foreign.
    const int found = version && !version->isEmpty() ? version->first().toInt() : 0;
    if (found < 1)
        return Outcome::failure(foreign(shown));
    if (found > schema::kVersion)
        return Outcome::failure(
            QStringLiteral("所选备份的数据库版本(%1)比本程序(%2)新，请使用新版程序恢复！\n%3")
                .arg(found)
                .arg(schema::kVersion)
                .arg(shown));
    // Every table of the current schema must exist; extra tables are allowed.
    for (const TableDef& t : schema::tables())
        if (!tables->contains(t.name))
            return Outcome::failure(foreign(shown));
    return Outcome::success();
}

QString sqliteFailure(int code, const QString& target) {
    // Masking to the low byte maps extended result codes to their primary code, so every I/O error
    // variant gets the same message.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足，无法写入: %1").arg(target);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正忙，请稍后再试");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return QStringLiteral("无法写入文件: %1").arg(target);
    case SQLITE_IOERR:
        return writeFailure(target);
    default:
        return QStringLiteral("复制数据库出错(错误代码 %1): %2").arg(code & 0xff).arg(target);
    }
}

// SQLite's online backup into an empty file.
Outcome onlineCopy(const QString& livePath, const QString& copyPath, const QString& target) {
    if (!QFileInfo(livePath).isFile())
        return Outcome::failure(QStringLiteral("数据库文件不存在: ") + livePath);
    SqliteFile source(livePath, SqliteFile::Mode::Existing);
    if (!source.isOpen())
        return Outcome::failure(QStringLiteral("无法打开数据库: %1").arg(livePath));
    SqliteFile copy(copyPath, SqliteFile::Mode::Create);
    if (!copy.isOpen())
        return Outcome::failure(sqliteFailure(copy.errorCode(), target));
    // The copy is made private before any data is copied into it.
    makePrivate(copyPath);
    sqlite3_backup* b = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
    if (!b)
        return Outcome::failure(sqliteFailure(sqlite3_errcode(copy.handle()), target));
    // A step of -1 copies all pages at once. finish is always called so the backup handle is
    // released even after a failed step.
    const int stepped = sqlite3_backup_step(b, -1);
    const int finished = sqlite3_backup_finish(b);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        return Outcome::failure(sqliteFailure(stepped != SQLITE_DONE ? stepped : finished, target));
    // A close that fails is reported like any other write failure of the target.
    if (!copy.close())
        return Outcome::failure(sqliteFailure(copy.errorCode(), target));
    return Outcome::success();
}

// The image stands alone (no write-ahead log), has passed integrity_check
// and carries its seal.
Outcome sealImage(const QString& part, const QString& target) {
    SqliteFile copy(part, SqliteFile::Mode::Existing);
    // The rollback journal mode makes the image a single file with no write-ahead log beside it.
    if (!copy.isOpen() || !copy.column(QStringLiteral("PRAGMA journal_mode=DELETE")))
        return Outcome::failure(sqliteFailure(copy.errorCode(), target));
    const auto check = copy.column(QStringLiteral("PRAGMA integrity_check"));
    if (!check || *check != QStringList{QStringLiteral("ok")})
        return Outcome::failure(QStringLiteral("备份文件完整性检查未通过: %1").arg(target));
    // The copy is closed before sealing, so the seal lands after the last page and SQLite writes
    // nothing after it.
    if (!copy.close())
        return Outcome::failure(sqliteFailure(copy.errorCode(), target));
    if (!seal::append(part))
        return Outcome::failure(writeFailure(target, seal::kSize));
    return Outcome::success();
}

bool isExtension(const QString& suffix) {
    // Accepts only a suffix of ASCII letters and digits that contains at least one letter.
    static const QRegularExpression ext(QStringLiteral("^[A-Za-z0-9]*[A-Za-z][A-Za-z0-9]*$"));
    return ext.match(suffix).hasMatch();
}

} // namespace

// Replaces a real extension and appends one otherwise. "data.db" becomes "data.jbk" and "a.tar.gz"
// becomes "a.tar.jbk", while "copy.7" and "plain" become "copy.7.jbk" and "plain.jbk".
QString backupTargetName(const QString& chosen) {
    const QString suffix = QFileInfo(chosen).suffix();
    if (!isExtension(suffix))
        return chosen + QStringLiteral(".jbk");
    return chosen.left(chosen.size() - suffix.size()) + QStringLiteral("jbk");
}

Outcome writeBackup(const QString& dataFolder, const QString& target,
                    const BackupImageMaker& makeImage) {
    // An existing backup is never overwritten.
    if (QFileInfo::exists(target))
        return Outcome::failure(kBackupExists);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir())
        return Outcome::failure(QStringLiteral("备份文件夹不存在: %1").arg(folder));
    const TemporaryFiles temps(dataFolder);
    const QString part = TemporaryFiles::nameFor(target);
    // The part file is registered in the data folder's temporary-file list before anything is
    // written to it.
    temps.add(part);
    Outcome o = makeImage(part);
    if (o)
        o = sealImage(part, target);
    // rename() never replaces a file that appeared meanwhile.
    if (o && !QFile::rename(part, target))
        o = Outcome::failure(QFileInfo::exists(target)
                                 ? kBackupExists
                                 : QStringLiteral("无法写入文件: %1").arg(target));
    // On any failure the part is removed together with its companion files, and in every case it
    // is taken off the list.
    if (!o)
        TemporaryFiles::removeWithCompanions(part);
    temps.drop(part);
    // The folder is synced only on success, so that the rename reaches the disk.
    if (o)
        syncFolder(folder);
    return o;
}

Outcome backupDatabase(const QString& livePath, const QString& target) {
    // The temporary-file list lives in the live database's folder.
    return writeBackup(QFileInfo(livePath).absolutePath(), target,
                       [&](const QString& part) { return onlineCopy(livePath, part, target); });
}

Outcome checkDatabaseImage(const QString& path, const QString& shownPath) {
    // Content is examined only after the header passes.
    if (Outcome o = checkHeader(path, shownPath); !o)
        return o;
    return checkContent(path, shownPath);
}

Outcome checkBackupFile(const QString& path, const QString& shownPath) {
    const QString shown = shownPath.isEmpty() ? path : shownPath;
    const QFileInfo info(path);
    if (!info.isFile())
        return Outcome::failure(missing(shown));
    if (!info.isReadable())
        return Outcome::failure(unreadable(shown));
    // A sealed file must match its seal's length and hash exactly before its content is checked.
    // The header length check is skipped because the seal's 48 extra bytes would never fit a whole
    // number of pages.
    if (const auto s = seal::read(path)) {
        if (!seal::matches(path, *s))
            return Outcome::failure(sealBroken(shown));
        return checkContent(path, shown);
    }
    // A file without a seal, such as a plain database file, gets the header check and then the
    // content check.
    return checkDatabaseImage(path, shown);
}
