#include "cli_commands.h"

#include "auto_backup.h"
#include "backup_service.h"
#include "clock.h"
#include "data_folder_guard.h"
#include "data_init.h"
#include "folder_lock.h"
#include "housekeeping.h"
#include "restore_job.h"
#include "tdm.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

const char* const kUsage =
    "用法: luanqishe-cli <命令> --data DIR\n"
    "  init                 创建数据文件夹(数据库、login.ini、fields.ini)\n"
    "  housekeeping         执行登录时的数据整理，并输出首页的四个计数\n"
    "  backup --to FILE     把数据库备份到 FILE(扩展名为 .jbk，不覆盖已有文件)\n"
    "  backup --to DIR/     备份到文件夹 DIR 中，文件名带日期和时间\n"
    "  backup --auto        自动备份：备份到备份文件夹，读回检查并轮换(供定时任务使用)\n"
    "  restore --from FILE  检查备份文件后用它替换数据库(请先关闭程序)\n";

QString option(const QStringList& args, const QString& name) {
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

int init(const QString& dir, QTextStream& out) {
    initDataFolder(dir);
    out << "已创建数据文件夹: " << QDir(dir).absolutePath() << "\n";
    return 0;
}

int housekeeping(const QString& dir, QTextStream& out, QTextStream& err) {
    if (!QFileInfo::exists(QDir(dir).filePath(QStringLiteral("fw.db")))) {
        err << "数据文件夹中没有数据库 fw.db: " << dir << "\n";
        return 2;
    }
    SystemClock clock;
    TDM dm(dir, clock);
    if (Outcome o = dm.connect(); !o) {
        err << o.message << "\n";
        return 2;
    }
    const HomeCounters c = runLoginHousekeeping(*dm.db(), dm.settings(), clock.today());
    out << "欠费报警：" << c.arrears << "\n"
        << "合同到期：" << c.contractsEnding << "\n"
        << "收租提醒：" << c.rentDue << "\n"
        << "空房数：" << c.vacant << "\n";
    return 0;
}

QString liveDatabase(const QString& dir) {
    return QDir(dir).filePath(QStringLiteral("fw.db"));
}

bool namesFolder(const QString& to) {
    return to.endsWith(QLatin1Char('/')) || to.endsWith(QLatin1Char('\\')) || QFileInfo(to).isDir();
}

// A folder gets a dated file inside it; a file name gets the extension .jbk.
QString backupTarget(const QString& to, const QDateTime& now) {
    if (!namesFolder(to))
        return backupTargetName(to);
    return QDir(to).filePath(
        QStringLiteral("数据备份%1.jbk").arg(now.toString(QStringLiteral("yyyyMMdd-hhmmss"))));
}

int backup(const QString& dir, const QString& to, QTextStream& out, QTextStream& err) {
    if (namesFolder(to) && !QFileInfo(to).isDir()) {
        err << "备份数据失败! 备份文件夹不存在: " << to << "\n";
        return 2;
    }
    const QString target = backupTarget(to, QDateTime::currentDateTime());
    if (const Outcome o = backupDatabase(liveDatabase(dir), target); !o) {
        err << "备份数据失败! " << o.message << "\n";
        return 2;
    }
    out << "数据备份成功! " << QFileInfo(target).absoluteFilePath() << "\n";
    return 0;
}

int autoBackup(const QString& dir, QTextStream& out, QTextStream& err) {
    const Outcome o = autoBackupNow(dir, QDateTime::currentDateTime());
    if (!o) {
        err << "自动备份失败! " << o.message << "\n";
        return 2;
    }
    out << "自动备份成功! " << o.message << "\n";
    return 0;
}

int restore(const QString& dir, const QString& from, QTextStream& out, QTextStream& err) {
    const BackupSettings settings =
        readBackupSettings(QDir(dir).filePath(QStringLiteral("login.ini")));
    RestoreJob job(liveDatabase(dir), from, settings.generations);
    Outcome o = job.prepare();
    if (o)
        o = job.commit();
    if (!o) {
        err << o.message << "\n";
        return 2;
    }
    out << "数据恢复完毕!\n";
    if (!job.keptPath().isEmpty())
        out << "原数据库保留为 " << QFileInfo(job.keptPath()).absoluteFilePath() << "\n";
    return 0;
}

// The file named after an option that the command needs.
bool requireFile(const QString& file, const char* name, QTextStream& err) {
    if (!file.isEmpty())
        return true;
    err << "缺少参数 " << name << " FILE\n" << kUsage;
    return false;
}

} // namespace

int runCli(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString command = args.value(0);
    const QString dir = option(args, QStringLiteral("--data"));
    if (command.isEmpty() || command == QLatin1String("--help") || dir.isEmpty()) {
        (command.isEmpty() || command == QLatin1String("--help") ? out : err) << kUsage;
        return command == QLatin1String("--help") ? 0 : 1;
    }
    static const QStringList known = {"init", "housekeeping", "backup", "restore"};
    if (!known.contains(command)) {
        err << "未知命令: " << command << "\n" << kUsage;
        return 1;
    }
    if (command != QLatin1String("init") && !QFileInfo(dir).isDir()) {
        err << "数据文件夹不存在: " << dir << "\n";
        return 2;
    }
    // Every command works on the folder alone: not beside the program or
    // another command on the same folder.
    FolderLock lock(dir);
    if (Outcome claimed = claimDataFolder(lock, dir); !claimed) {
        err << claimed.message << "\n";
        return 2;
    }
    try {
        if (command == QLatin1String("init"))
            return init(dir, out);
        if (command == QLatin1String("housekeeping"))
            return housekeeping(dir, out, err);
        if (command == QLatin1String("backup")) {
            if (args.contains(QStringLiteral("--auto")))
                return autoBackup(dir, out, err);
            const QString to = option(args, QStringLiteral("--to"));
            return requireFile(to, "--to", err) ? backup(dir, to, out, err) : 1;
        }
        const QString from = option(args, QStringLiteral("--from"));
        return requireFile(from, "--from", err) ? restore(dir, from, out, err) : 1;
    } catch (const DbError& e) {
        err << e.message() << "\n";
        return 2;
    }
}
