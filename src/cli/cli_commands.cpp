/*
 * Holds the command table of luanqishe-cli and its dispatcher runCli. runCli takes the command
 * name from the first argument and the data folder from --data, printing the usage when either is
 * missing. It then looks the name up in commands(), applies the operator and day options, and
 * checks that the folder exists (init, demo and a folder-making migrate are exempt). Next it
 * claims the folder with a FolderLock that is held for the whole command. A DbError thrown by any
 * command ends as one line on err with exit code 2. Init, housekeeping, backup and restore are
 * implemented here; the other commands only contribute their usage text and entry function.
 */
#include "cli_commands.h"

#include "cli_checkin.h"
#include "cli_support.h"

#include "cli_batch_collect.h"
#include "cli_batch_read.h"
#include "cli_bill_changes.h"
#include "cli_browse.h"
#include "cli_buildings.h"
#include "cli_bulk_audit.h"
#include "cli_checkout.h"
#include "cli_clients.h"
#include "cli_collect.h"
#include "cli_consistency.h"
#include "cli_daily_stats.h"
#include "cli_demo.h"
#include "cli_fee.h"
#include "cli_import_base.h"
#include "cli_journal.h"
#include "cli_migrate.h"
#include "cli_print_bills.h"
#include "cli_receivable.h"
#include "cli_rooms.h"
#include "cli_settle.h"
#include "cli_sms_notices.h"

#include "auto_backup.h"
#include "backup_service.h"
#include "clock.h"
#include "data_folder_guard.h"
#include "data_init.h"
#include "folder_lock.h"
#include "housekeeping.h"
#include "network_folder.h"
#include "restore_job.h"
#include "server_address.h"
#include "server_backup.h"
#include "server_restore.h"
#include "tdm.h"
#include "unsealed_copy.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// Declared ahead because requireFile prints the usage text, which is built from commands() further
// down.
QString usageText();

int init(const QString& dir, QTextStream& out) {
    initDataFolder(dir);
    // Prints the absolute path, so a relative --data such as ./rent shows where the folder was
    // made.
    out << "已创建数据文件夹: " << QDir(dir).absolutePath() << "\n";
    return 0;
}

int housekeeping(const QString& dir, Clock& clock, QTextStream& out, QTextStream& err) {
    // A missing database or a failed connect returns 2 before any housekeeping runs; otherwise the
    // login-time tidy-up runs for the clock's today and the home page's four counters are printed.
    if (!databaseIsThere(dir, err))
        return 2;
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
    // A target names a folder when it ends in a slash or backslash, even if that folder does not
    // exist yet, or when it is an existing directory.
    return to.endsWith(QLatin1Char('/')) || to.endsWith(QLatin1Char('\\')) || QFileInfo(to).isDir();
}

// A folder gets a dated file inside it; a file name gets the extension .jbk.
QString backupTarget(const QString& to, const QDateTime& now) {
    // A file name goes to backupTargetName; a folder gets 数据备份 followed by the current time as
    // yyyyMMdd-hhmmss and .jbk.
    if (!namesFolder(to))
        return backupTargetName(to);
    return QDir(to).filePath(
        QStringLiteral("数据备份%1.jbk").arg(now.toString(QStringLiteral("yyyyMMdd-hhmmss"))));
}

int backup(const QString& dir, const QString& to, QTextStream& out, QTextStream& err) {
    // A target written with a trailing slash must already be a folder; backup does not create it,
    // so a missing one is refused with 2.
    if (namesFolder(to) && !QFileInfo(to).isDir()) {
        err << "备份数据失败! 备份文件夹不存在: " << to << "\n";
        return 2;
    }
    const QString target = backupTarget(to, QDateTime::currentDateTime());
    if (const Outcome o = backupDataFolder(dir, target); !o) {
        err << "备份数据失败! " << o.message << "\n";
        return 2;
    }
    out << "数据备份成功! " << QFileInfo(target).absoluteFilePath() << "\n";
    return 0;
}

int autoBackup(const QString& dir, QTextStream& out, QTextStream& err) {
    // The Outcome's message carries details on success as well, and they are printed after the
    // success line.
    const Outcome o = autoBackupNow(dir, QDateTime::currentDateTime());
    if (!o) {
        err << "自动备份失败! " << o.message << "\n";
        return 2;
    }
    out << "自动备份成功! " << o.message << "\n";
    return 0;
}

// On a server the data of every desk is replaced; the server's data as it
// was goes into the backup folder first.
// A plain database file is restored only when asked for by name, after its
// facts are printed.
bool unsealedAllowed(const QString& notice, bool allowed, QTextStream& err) {
    // An empty notice means the backup could be checked and the restore goes on without
    // --unsealed.
    if (notice.isEmpty())
        return true;
    err << notice << "\n";
    // The notice is printed either way; without --unsealed the restore stops with 2 and a hint to
    // repeat it with the flag.
    if (!allowed)
        err << "未恢复。确认要用这个文件恢复时，请加上 " << unsealed_copy::kFlag
            << " 再执行一次。\n";
    return allowed;
}

int restoreOnServer(const QString& dir, const QString& from, bool unsealed, QTextStream& out,
                    QTextStream& err) {
    // prepare must succeed before the unsealed check is made; commitToFolderServer runs only after
    // both, and keptNotice follows the success line.
    ServerRestore job(dir, from);
    Outcome o = job.prepare();
    if (o && !unsealedAllowed(job.unsealedNotice(), unsealed, err))
        return 2;
    if (o)
        o = job.commitToFolderServer();
    if (!o) {
        err << o.message << "\n";
        return 2;
    }
    out << "数据恢复完毕!\n" << job.keptNotice() << "\n";
    return 0;
}

int restore(const QString& dir, const QString& from, bool unsealed, QTextStream& out,
            QTextStream& err) {
    // A folder kept on a server takes the server path; otherwise the live fw.db is replaced by
    // RestoreJob, given the number of backup generations read from login.ini.
    if (folderServer(dir))
        return restoreOnServer(dir, from, unsealed, out, err);
    const BackupSettings settings =
        readBackupSettings(QDir(dir).filePath(QStringLiteral("login.ini")));
    RestoreJob job(liveDatabase(dir), from, settings.generations);
    Outcome o = job.prepare();
    if (o && !unsealedAllowed(job.unsealedNotice(), unsealed, err))
        return 2;
    if (o)
        o = job.commit();
    if (!o) {
        err << o.message << "\n";
        return 2;
    }
    out << "数据恢复完毕!\n";
    // keptPath is empty when no earlier database was kept; otherwise its absolute path is printed.
    if (!job.keptPath().isEmpty())
        out << "原数据库保留为 " << QFileInfo(job.keptPath()).absoluteFilePath() << "\n";
    return 0;
}

// The file named after an option that the command needs.
bool requireFile(const QString& file, const char* name, CliRun& run) {
    // An empty value, whether the option was missing or had no argument, prints the option name
    // and the full usage, and the caller returns 1.
    if (!file.isEmpty())
        return true;
    run.err << "缺少参数 " << name << " FILE\n" << usageText();
    return false;
}

int backupCommand(CliRun& run) {
    // --auto wins over --to: when both are given, --to is ignored.
    if (run.has(QStringLiteral("--auto")))
        return autoBackup(run.dir, run.out, run.err);
    const QString to = run.option(QStringLiteral("--to"));
    return requireFile(to, "--to", run) ? backup(run.dir, to, run.out, run.err) : 1;
}

int restoreCommand(CliRun& run) {
    const QString from = run.option(QStringLiteral("--from"));
    return requireFile(from, "--from", run)
               ? restore(run.dir, from, run.has(unsealed_copy::kFlag), run.out, run.err)
               : 1;
}

// Every command, in the order of the help text. A command of another
// subsystem lives in its own file and is listed here by one line.
const std::vector<CliCommand>& commands() {
    // Built once, on the first call, as a function-local static; findCommand returns pointers into
    // it, and they stay valid because the vector is const and never changes.
    static const std::vector<CliCommand> all = {
        {"init", "  init                 创建数据文件夹(数据库、login.ini、fields.ini)",
         [](CliRun& r) { return init(r.dir, r.out); }},
        {"housekeeping", "  housekeeping         执行登录时的数据整理，并输出首页的四个计数",
         [](CliRun& r) { return housekeeping(r.dir, r.clock, r.out, r.err); }},
        {"backup",
         "  backup --to FILE     把数据库备份到 FILE(扩展名为 .jbk，不覆盖已有文件)\n"
         "  backup --to DIR/     备份到文件夹 DIR 中，文件名带日期和时间\n"
         "  backup --auto        自动备份：备份到备份文件夹，读回检查并轮换(供定时任务使用)",
         backupCommand},
        {"restore",
         "  restore --from FILE [--unsealed]  检查备份文件后用它替换数据库(请先关闭程序)；\n"
         "                       数据在服务器上时替换所有电脑共用的数据，服务器上原有的数据\n"
         "                       先备份到备份文件夹；不是 .jbk 备份的普通数据库文件无法校验，\n"
         "                       列出其时间和行数后须加 --unsealed 才恢复",
         restoreCommand},
        {"building", buildingUsage(), buildingCommand},
        {"room", roomUsage(), roomCommand},
        {"client", clientUsage(), clientCommand},
        {"checkin", checkinUsage(), checkinCommand},
        {"checkout", QString::fromUtf8(kCheckoutUsage), checkoutCommand},
        {"collect",
         "  collect (--bill ID | --room CODE [--month yyyyMM]) --amount X [--date yyyy-MM-dd]\n"
         "          [--method 收费方式] [--memo TEXT] [--new-rent X]  "
         "租户交钱：收取一张抄表收费单，输出收费后的单据\n"
         "                       (--new-rent 续租月租金，0 为不续租)",
         collectCommand},
        {"undo-collection", undoCollectionUsage(), undoCollectionCommand},
        {"delete-bill", deleteBillUsage(), deleteBillCommand},
        {"fee",
         "  fee --room CODE [--yj X --yj1 X --yj2 X --yj3 X --fwzj X --lsfy X --rsfy X --ydfy X\n"
         "          --mqfy X --dsf X --swf X --field1..6 X --znj X] [--received X]\n"
         "          [--balance X] [--date yyyy-MM-dd] [--method 收费方式] [--memo TEXT]\n"
         "          "
         "中途补交费用：收取房号的结余及所列费用(实收默认为全部应收)，输出补交费用单据；\n"
         "          给出 --balance 时，房号的上次结余已不是该值则不保存",
         feeCommand},
        {"settle", settleUsage(), settleCommand},
        {"sms-notices", smsNoticesUsage(), smsNoticesCommand},
        {"batch-read", batchReadUsage(), batchReadCommand},
        {"batch-collect", batchCollectUsage(), batchCollectCommand},
        {"import-base", importBaseUsage(), importBaseCommand},
        {"bulk-audit", bulkAuditUsage(), bulkAuditCommand},
        {"demo", demoUsage(), demoCommand},
        {"journal", journalUsage(), journalCommand},
        {"receivable", receivableUsage(), receivableCommand},
        {"scan", scanUsage(), scanCommand},
        {"tidy", tidyUsage(), tidyCommand},
        {"daily-stats", dailyStatsUsage(), dailyStatsCommand},
        {"browse", browseUsage(), browseCommand},
        {"print-bills", printBillsUsage(), printBillsCommand},
        {"migrate", migrateUsage(), migrateCommand},
    };
    return all;
}

QString usageText() {
    // Joins every command's usage in table order, between the leading syntax line and the closing
    // notes on --operator, LUANQISHE_PASSWORD and --today.
    QString text = QStringLiteral("用法: luanqishe-cli <命令> --data DIR [选项]\n");
    for (const CliCommand& c : commands())
        text += c.usage + QLatin1Char('\n');
    text += QStringLiteral("操作数据的命令以操作员 --operator CODE(默认 system)的身份执行，"
                           "密码取自环境变量 LUANQISHE_PASSWORD；\n"
                           "--today yyyy-MM-dd 以该日期作为当天(补录以前的业务)。\n");
    return text;
}

const CliCommand* findCommand(const QString& name) {
    // Linear search by exact name; nullptr means the name is not a command.
    for (const CliCommand& c : commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace

int runCli(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString command = args.value(0);
    // The data folder is the argument after --data; with --data as the last argument, value()
    // gives an empty string, which is treated like a missing --data.
    CliRun run{args,
               args.indexOf(QStringLiteral("--data")) >= 0
                   ? args.value(args.indexOf(QStringLiteral("--data")) + 1)
                   : QString(),
               out,
               err,
               {}};
    // With no command, or with --help, the usage goes to out; a command without --data gets the
    // usage on err. Only --help exits 0, the rest exit 1.
    if (command.isEmpty() || command == QLatin1String("--help") || run.dir.isEmpty()) {
        (command.isEmpty() || command == QLatin1String("--help") ? out : err) << usageText();
        return command == QLatin1String("--help") ? 0 : 1;
    }
    const CliCommand* found = findCommand(command);
    if (!found) {
        err << "未知命令: " << command << "\n" << usageText();
        return 1;
    }
    // A false result from takeOperatorDay ends the run with 2 before the folder is checked or
    // locked.
    if (!takeOperatorDay(run))
        return 2;
    // init and demo make their folder, and so does a move from the server.
    const bool makesFolder = command == QLatin1String("init") || command == QLatin1String("demo") ||
                             (command == QLatin1String("migrate") && migrateMakesFolder(run));
    // Only migrate has its folder created here; init and demo make theirs themselves and merely
    // skip the existence check below.
    if (makesFolder && command == QLatin1String("migrate") && !QDir().mkpath(run.dir)) {
        err << "无法创建数据文件夹: " << run.dir << "\n";
        return 2;
    }
    if (!makesFolder && !QFileInfo(run.dir).isDir()) {
        err << "数据文件夹不存在: " << run.dir << "\n";
        return 2;
    }
    // Every command works on the folder alone: not beside the program or
    // another command on the same folder.
    FolderLock lock(run.dir);
    // The lock object lives until runCli returns, so the folder stays claimed for the whole
    // command; a refused claim ends the run with 2 before the command starts.
    if (Outcome claimed = claimDataFolder(lock, run.dir); !claimed) {
        err << claimed.message << "\n";
        return 2;
    }
    // A shared-folder warning does not stop the command; it is only printed on err.
    if (const QString shared = network_folder::warning(run.dir); !shared.isEmpty())
        err << shared << "\n";
    // A DbError escaping a command becomes its message on err and exit code 2; other exceptions
    // are not caught here.
    try {
        return found->run(run);
    } catch (const DbError& e) {
        err << e.message() << "\n";
        return 2;
    }
}
