/*
 * Runs the sms-notices command. It builds the charge notices of unpaid bills that match the
 * building and room filters. With --dry-run it only lists each one as a JSON line; otherwise it
 * sends each through the gateway settings read from login.ini. The account is checked before the
 * database is opened, so a bad account is refused without signing in. Each accepted send is
 * recorded against the notice's id, and the run is logged once after the loop, only when it is not
 * a dry run. Results go to out, the progress counter to err, and any rejected send makes the exit
 * code 1.
 */
#include "cli_sms_notices.h"

#include "cli_support.h"

#include "database.h"
#include "sms_gateway.h"
#include "sms_notices.h"
#include "tdm.h"

#include <QProcessEnvironment>

namespace {

// Read from the environment, not the command line. An unset variable gives an empty password,
// which the account check then judges.
const QString kPasswordVariable = QStringLiteral("LUANQISHE_SMS_PASSWORD");

// Every notice prints the same four keys. result is the gateway reply, the no-phone line,
// "dry-run", or the failure line followed by the reply.
void printNotice(QTextStream& out, const sms::Notice& n, const QString& result) {
    printJsonRow(out, QVariantMap{{QStringLiteral("who"), n.who},
                                  {QStringLiteral("mobile"), n.mobile},
                                  {QStringLiteral("text"), n.text},
                                  {QStringLiteral("result"), result}});
}

} // namespace

QString smsNoticesUsage() {
    return QStringLiteral(
        "  sms-notices [--building B] [--room TEXT] (--dry-run | --corp N --login NAME)\n"
        "          短信群发收费通知：给未收费抄表单的租户发收费通知(每单一行 JSON)；\n"
        "          --dry-run 只列出要发的短信；短信密码取自环境变量 LUANQISHE_SMS_PASSWORD");
}

int smsNoticesCommand(CliRun& run) {
    const bool dryRun = run.has(QStringLiteral("--dry-run"));
    const sms::Account account{run.option(QStringLiteral("--corp")),
                               run.option(QStringLiteral("--login")),
                               QProcessEnvironment::systemEnvironment().value(kPasswordVariable)};
    // A dry run needs no gateway account, so the check is skipped. A refusal here exits with 2
    // before any database work.
    if (!dryRun)
        if (const Outcome ok = sms::checkAccount(account); !ok)
            return refuse(run, ok.message);
    std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    // Replaces the "命令行" title set by openSignedIn, so the session passed to recordChargeSent and
    // logRun carries the charge run's title.
    dm->session().functionTitle = sms::kChargeRun;
    Database& db = *dm->db();
    const sms::ChargeTexts texts = sms::readChargeTexts(dm->fieldsIni());
    const std::vector<sms::Notice> notices = sms::chargeNoticesMatching(
        db, run.option(QStringLiteral("--building")).trimmed(),
        run.option(QStringLiteral("--room")).trimmed(), texts.dx1, texts.dx2);
    const sms::GatewaySettings gateway = sms::readGatewaySettings(dm->loginIni());
    int sent = 0;
    int failed = 0;
    // Notices without a phone are printed but neither sent nor counted, so they never change the
    // exit code or the progress counter.
    for (size_t i = 0; i < notices.size(); ++i) {
        const sms::Notice& n = notices[i];
        if (!n.hasPhone()) {
            printNotice(run.out, n, n.noPhoneLine());
            continue;
        }
        if (dryRun) {
            printNotice(run.out, n, QStringLiteral("dry-run"));
            continue;
        }
        const QString reply = sms::send(gateway, account, {n.mobile, n.text});
        // Only an accepted reply records the notice as sent. A rejected one is counted as failed
        // and its reply is printed after the failure line.
        if (sms::accepted(reply)) {
            sms::recordChargeSent(db, dm->session(), dm->clock(), n.id);
            ++sent;
            printNotice(run.out, n, reply);
        } else {
            ++failed;
            printNotice(run.out, n, n.failedLine() + reply);
        }
        // Flushing after each row keeps out and the progress on err in step. The leading \r
        // rewrites one progress line in place, e.g. "发送 3/10" after the third notice.
        run.out.flush();
        run.err << QStringLiteral("\r发送 %1/%2").arg(i + 1).arg(notices.size());
        run.err.flush();
    }
    if (!dryRun) {
        sms::logRun(db, dm->session(), dm->clock(), sms::kChargeRun);
        run.err << QStringLiteral("\n%1 发送成功 %2 条，失败 %3 条\n")
                       .arg(sms::kFinished)
                       .arg(sent)
                       .arg(failed);
    }
    // Dry runs and phoneless notices end with 0; any rejected send gives 1.
    return failed == 0 ? 0 : 1;
}
