/*
 * Implements daily-stats, which writes one ws_zs row for a day through daily_stats::record and
 * prints that row, read back by its tjrq date.
 */
#include "cli_daily_stats.h"

#include "cli_support.h"

#include "clock.h"
#include "daily_stats.h"
#include "database.h"
#include "tdm.h"

#include <QDate>

QString dailyStatsUsage() {
    return QStringLiteral(
        "  daily-stats [--date yyyy-MM-dd]\n"
        "                       每日租金统计：按当前房屋数据写入(或重写)当天一行，输出写入的行；\n"
        "                       无出租房屋(租金合计为0)时不写入");
}

int dailyStatsCommand(CliRun& run) {
    QDate day;
    // The date is checked before the folder is opened, and a malformed --date exits 1; without the
    // option, the day becomes the clock's today once signed in.
    if (const QString text = run.option(QStringLiteral("--date")); !text.isEmpty()) {
        day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid()) {
            run.err << "日期格式不正确,请输入yyyy-MM-dd: --date " << text << "\n";
            return 1;
        }
    }
    const std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    if (!day.isValid())
        day = dm->clock().today();
    Database& db = *dm->db();
    // False means nothing was written because the rent total was 0; this is reported on out with
    // exit code 0, not as an error.
    if (!daily_stats::record(db, day)) {
        run.out << "租金合计为0，未写入统计。\n";
        return 0;
    }
    // tjrq is matched as an ISO yyyy-MM-dd string, the form record is expected to have written.
    const auto row = db.selectOne(QStringLiteral("select * from ws_zs where tjrq=?"),
                                  {day.toString(Qt::ISODate)});
    if (row)
        printJsonRow(run.out, *row);
    return 0;
}
