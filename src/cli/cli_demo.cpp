/*
 * Implements demo. It reads three integer options, each with a default, hands them to
 * demo::buildFolder with a progress bar drawn on err, and prints a one-line summary of what was
 * built along with the elapsed seconds.
 */
#include "cli_demo.h"

#include "cli_support.h"

#include "demo_data.h"

#include <QElapsedTimer>
#include <optional>

namespace {

// An absent option gives fallback; a present one must parse as an int no smaller than least,
// otherwise the result is nullopt. So --rooms 0 and --rooms x are refused, while --seed 0 is
// accepted.
std::optional<int> number(const CliRun& run, const QString& name, int fallback, int least) {
    if (!run.has(name))
        return fallback;
    bool ok = false;
    const int value = run.option(name).toInt(&ok);
    if (!ok || value < least)
        return std::nullopt;
    return value;
}

} // namespace

QString demoUsage() {
    return QStringLiteral(
        "  demo --rooms N --months M [--seed S]\n"
        "                       在新的(或空的)数据文件夹中生成演示数据：楼栋、房间、客户、入住、\n"
        "                       每月抄表结算、收费、补交费用、其它收支、退房和再出租，到本月为止");
}

int demoCommand(CliRun& run) {
    const std::optional<int> rooms = number(run, QStringLiteral("--rooms"), 50, 1);
    const std::optional<int> months = number(run, QStringLiteral("--months"), 12, 1);
    const std::optional<int> seed = number(run, QStringLiteral("--seed"), 1, 0);
    // Any bad value is refused with exit code 1, before the timer starts or the folder is touched.
    if (!rooms || !months || !seed)
        return refuse(run, QStringLiteral("--rooms 和 --months 须为正整数，--seed 须为非负整数"),
                      1);

    QElapsedTimer timer;
    timer.start();
    const demo::Options options{*rooms, *months, static_cast<std::uint32_t>(*seed), {}};
    const demo::Summary done = demo::buildFolder(run.dir, options, progressBar(run.err));
    if (!done.outcome)
        return refuse(run, done.outcome.message);
    // The elapsed milliseconds are divided by 1000.0 and shown with one decimal, so 2345 ms prints
    // as 2.3.
    run.out << QStringLiteral("演示数据已生成：房间 %1，入住 %2，收费单 %3，收费 %4，用时 %5 秒\n")
                   .arg(done.rooms)
                   .arg(done.tenancies)
                   .arg(done.bills)
                   .arg(done.collections)
                   .arg(timer.elapsed() / 1000.0, 0, 'f', 1);
    return 0;
}
