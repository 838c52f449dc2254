/*
 * Runs migrate, which copies all rows between the data folder's fw.db SQLite file and a PostgreSQL
 * database; exactly one of --to or --from picks the direction. Copying to the server needs fw.db
 * to exist, and copying from the server needs it to be absent. Both databases are opened, copyRows
 * copies from source to target, and migration::check compares every table, with one line printed
 * for each table that has rows. If a copy from the server fails, the new fw.db and its -wal and
 * -shm files are removed.
 */
#include "cli_migrate.h"

#include "cli_support.h"

#include "database.h"
#include "migration.h"
#include "private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// One line per table with rows, then the verdict.
void printChecks(QTextStream& out, const std::vector<migration::TableCheck>& checks) {
    for (const migration::TableCheck& c : checks) {
        // A table that is empty on both sides gets no line; any other table gets its source and
        // target row counts and whether TableCheck::same holds.
        if (c.sourceRows == 0 && c.targetRows == 0)
            continue;
        out << c.table << "\t源 " << c.sourceRows << " 行\t目标 " << c.targetRows << " 行\t"
            << (c.same() ? "一致" : "不一致") << "\n";
    }
}

} // namespace

QString migrateUsage() {
    return QStringLiteral(
        "  migrate --to postgresql://USER@HOST[:PORT]/DB\n"
        "                       把数据文件夹的全部数据迁移到空的 PostgreSQL 数据库\n"
        "  migrate --from postgresql://USER@HOST[:PORT]/DB\n"
        "                       把 PostgreSQL 数据库的全部数据迁回新的数据文件夹(其中不能已有 "
        "fw.db)\n"
        "                       在一个事务中复制，结束时逐表核对行数与校验和；"
        "数据库密码取自环境变量\n"
        "                       PGPASSWORD 或仅本人可读的密码文件，不写在命令行上");
}

bool migrateMakesFolder(const CliRun& run) {
    // True when --from is given, the direction that creates fw.db in the data folder.
    return !run.option(QStringLiteral("--from")).isEmpty();
}

int migrateCommand(CliRun& run) {
    const QString to = run.option(QStringLiteral("--to"));
    const QString from = run.option(QStringLiteral("--from"));
    // Giving both options or neither prints the usage and exits 1.
    if (to.isEmpty() == from.isEmpty()) {
        run.err << migrateUsage() << "\n";
        return 1;
    }
    const QString fw = QDir(run.dir).filePath(QStringLiteral("fw.db"));
    const bool toServer = !to.isEmpty();
    if (toServer && !QFileInfo::exists(fw))
        return refuse(run, QStringLiteral("数据文件夹中没有数据库 fw.db: ") + run.dir);
    if (!toServer && QFileInfo::exists(fw))
        return refuse(run, QStringLiteral("数据文件夹中已有数据库，未做任何改动: ") + fw);
    Database::Options o;
    o.logDir = QDir(run.dir).filePath(QStringLiteral("logs"));
    // The same options go to both opens; create is true only when copying from the server, the
    // case where fw.db is new.
    o.create = !toServer;
    std::unique_ptr<Database> server = Database::openPostgres(toServer ? to : from, o);
    std::unique_ptr<Database> folder = Database::openSqlite(fw, o);
    // fw.db is made private right after it is opened, in either direction.
    makePrivate(fw);
    Database& source = toServer ? *folder : *server;
    Database& target = toServer ? *server : *folder;
    if (const Outcome copied = migration::copyRows(source, target, progressBar(run.err)); !copied) {
        if (!toServer) {
            // Nothing was copied: the new folder is left as it was found.
            folder.reset();
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(fw + QLatin1String(suffix));
        }
        return refuse(run, copied.message);
    }
    const std::vector<migration::TableCheck> checks = migration::check(source, target);
    printChecks(run.out, checks);
    // A single table that differs makes the command refuse, after every table's line has already
    // been printed.
    if (!std::all_of(checks.begin(), checks.end(),
                     [](const migration::TableCheck& c) { return c.same(); }))
        return refuse(run, QStringLiteral("迁移后核对不一致，请查看各表的核对结果"));
    run.out << "迁移完成，各表核对一致。\n";
    return 0;
}
