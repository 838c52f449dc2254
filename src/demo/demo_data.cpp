/*
 * Drives the demo build. buildFolder makes a fresh data folder, connects to it and signs in as
 * "system". build then runs a Generator over the base data and each month, reporting progress
 * after each step. Any refusal or database error is turned into a failed Summary with zero counts
 * instead of leaving as an exception. The generator moves the FixedClock it is given, so what it
 * writes carries the demo's days.
 */
#include "demo_data.h"
#include "demo_generator.h"

#include "clock.h"
#include "data_init.h"
#include "database.h"
#include "db_error.h"
#include "folder_lock.h"
#include "login_service.h"
#include "tdm.h"

#include <QDir>
#include <QFileInfo>

namespace demo {

Generator::Generator(TDM& dm, FixedClock& clock, const Options& options)
    : dm_(dm), db_(*dm.db()), session_(dm.session()), settings_(dm.settings()), clock_(clock),
      options_(options), random_(options.seed) {
    // firstMonth_ is the first day of the month options.months-1 months before the last month;
    // e.g. with 12 months and last month M, it is the first of M's month eleven months earlier.
    const QDate last = options.lastMonth.isValid() ? options.lastMonth : clock.today();
    // Ten days before that first day, at 9:00, the base data is written.
    firstMonth_ = QDate(last.year(), last.month(), 1).addMonths(1 - options.months);
    // The landlord sets up the buildings and rooms shortly before the first tenants come.
    clock_.set(QDateTime(firstMonth_.addDays(-10), QTime(9, 0)));
}

QString Generator::monthLabel(int index) const {
    return firstMonth_.addMonths(index).toString(QStringLiteral("yyyy-MM"));
}

Summary Generator::summary() const {
    // Counts come from the database, so they include rows the services wrote on their own.
    // collections_ is the generator's own count of collect calls that succeeded.
    const auto count = [this](const char* sql) { return db_.scalar(QLatin1String(sql)).toInt(); };
    Summary s;
    s.rooms = count("select count(*) from baseinfo where flag=4");
    s.tenancies = count("select count(*) from client_into");
    s.bills = count("select count(*) from cb");
    s.collections = collections_;
    return s;
}

Summary build(TDM& dm, FixedClock& clock, const Options& options, const Progress& progress) {
    // Checked first, so no Generator is made and the clock is not moved.
    if (options.rooms < 1 || options.months < 1)
        return {Outcome::failure(QStringLiteral("房间数和月数必须大于0")), 0, 0, 0, 0};
    // One step for the base data plus one per month; e.g. 12 months give 13 steps.
    const int total = options.months + 1;
    try {
        Generator generator(dm, clock, options);
        generator.makeBase();
        if (progress)
            progress(1, total, QStringLiteral("楼栋和房间"));
        for (int i = 0; i < options.months; ++i) {
            generator.runMonth(i);
            if (progress)
                progress(i + 2, total, generator.monthLabel(i));
        }
        return generator.summary();
    } catch (const DemoFailure& f) {
        return {Outcome::failure(f.message), 0, 0, 0, 0};
    } catch (const DbError& e) {
        return {Outcome::failure(e.message()), 0, 0, 0, 0};
    }
}

QString folderNotEmpty(const QString& folder) {
    return QStringLiteral("数据目录不是空的：") + folder;
}

Summary buildFolder(const QString& folder, const Options& options, const Progress& progress) {
    // Hidden and system entries count too. A folder that does not exist lists nothing and passes.
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                 QDir::NoDotAndDotDot);
    // The lock a command holds on the folder is no data.
    entries.removeAll(FolderLock::fileName());
    if (!entries.isEmpty())
        return {Outcome::failure(folderNotEmpty(folder)), 0, 0, 0, 0};
    // Starts at the real time; the generator sets it back before the first demo month.
    FixedClock clock(QDateTime::currentDateTime());
    try {
        initDataFolder(folder);
        TDM dm(folder, clock);
        if (Outcome o = dm.connect(); !o)
            return {o, 0, 0, 0, 0};
        // Loaded before build, since makeClient reads the data module's region table.
        dm.loadRegionTable();
        // A folder just made has the operator "system" with no password.
        if (Outcome o = signInOperator(dm, QStringLiteral("system"), QString()); !o)
            return {o, 0, 0, 0, 0};
        return build(dm, clock, options, progress);
    } catch (const DbError& e) {
        return {Outcome::failure(e.message()), 0, 0, 0, 0};
    }
}

} // namespace demo
