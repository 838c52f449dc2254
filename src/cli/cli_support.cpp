/*
 * Shared plumbing of the command-line commands: reading options, the operator's clock, refusals,
 * opening a signed-in data module, and printing rows as JSON lines and progress. openSignedIn is
 * the usual entry point. It checks that the folder has a database, connects a TDM built with the
 * run's folder and clock, signs in the operator and sets the session title. Each step that fails
 * prints its reason through refuse and yields null, so callers only test the pointer.
 */
#include "cli_support.h"

#include "login_service.h"
#include "row.h"
#include "server_address.h"
#include "tdm.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <unistd.h>

// Only the date is replaced: with a day set, the result is that day at the real time of day. While
// no day is set, day_ is invalid and the real time is returned unchanged.
QDateTime OperatorClock::now() const {
    const QDateTime real = QDateTime::currentDateTime();
    return day_.isValid() ? QDateTime(day_, real.time()) : real;
}

// An absent --today is not an error. A --today given as the last argument has an empty value,
// which fails to parse and is refused.
bool takeOperatorDay(CliRun& run) {
    if (!run.has(QStringLiteral("--today")))
        return true;
    const QString text = run.option(QStringLiteral("--today"));
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) {
        refuse(run, QStringLiteral("日期格式不正确,请输入yyyy-MM-dd: --today ") + text);
        return false;
    }
    run.clock.setDay(day);
    return true;
}

// Only the first occurrence of the name counts. A name that is the last argument gives an empty
// value, the same as an absent option. The next argument is taken even if it is itself a flag.
QString CliRun::option(const QString& name) const {
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

int refuse(CliRun& run, const QString& message, int code) {
    run.err << message << "\n";
    return code;
}

namespace {

// A folder whose login.ini names a server keeps no fw.db; a wrong [database]
// section is reported by the connection itself.
bool usesServer(const QString& dir) {
    try {
        return folderServer(dir).has_value();
    } catch (const DbError&) {
        // Counting a broken server entry as a server sends the run on to connect instead of
        // stopping at a missing fw.db.
        return true;
    }
}

} // namespace

bool databaseIsThere(const QString& dir, QTextStream& err) {
    // A folder that uses a server passes without fw.db being looked for.
    if (usesServer(dir) || QFileInfo::exists(QDir(dir).filePath(QStringLiteral("fw.db"))))
        return true;
    err << "数据文件夹中没有数据库 fw.db: " << dir << "\n";
    return false;
}

std::unique_ptr<TDM> openSignedIn(CliRun& run) {
    if (!databaseIsThere(run.dir, run.err))
        return nullptr;
    auto dm = std::make_unique<TDM>(run.dir, run.clock);
    if (Outcome o = dm->connect(); !o) {
        refuse(run, o.message);
        return nullptr;
    }
    // An empty --operator value falls back to "system" as well.
    QString code = run.option(QStringLiteral("--operator"));
    if (code.isEmpty())
        code = QStringLiteral("system");
    if (Outcome o = signInOperator(*dm, code, qEnvironmentVariable("LUANQISHE_PASSWORD")); !o) {
        refuse(run, o.message);
        return nullptr;
    }
    // Commands that record under their own title overwrite this after the call, as sms-notices
    // does.
    dm->session().functionTitle = QStringLiteral("命令行");
    return dm;
}

namespace {

// QJsonValue::fromVariant turns each stored value into its JSON type. The keys come out in the
// map's sorted order.
QJsonObject toJson(const QVariantMap& row) {
    QJsonObject o;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        o.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return o;
}

} // namespace

void printJsonRow(QTextStream& out, const QVariantMap& row) {
    // The compact form keeps the whole object on one line, so each row is exactly one output line.
    out << QString::fromUtf8(QJsonDocument(toJson(row)).toJson(QJsonDocument::Compact)) << "\n";
}

// Columns pass through a QVariantMap, so of two columns with the same name only the last value is
// printed.
void printJsonRow(QTextStream& out, const Row& row) {
    QVariantMap map;
    for (int i = 0; i < row.columnCount(); ++i)
        map.insert(row.columnName(i), row.valueAt(i));
    printJsonRow(out, map);
}

std::function<void(qint64 done, qint64 total, const QString& label)> progressBar(QTextStream& err) {
    // Decided once per bar: a terminal on stderr gets the redrawn bar, anything else gets plain
    // log lines.
    const bool terminal = isatty(fileno(stderr)) != 0;
    return [&err, terminal, shown = std::pair<qint64, QString>(-1, QString())](
               qint64 done, qint64 total, const QString& label) mutable {
        // A total of zero or less counts as finished, e.g. 3 of 0 prints 100%. Integer division
        // truncates: 25 of 200 prints 12%.
        const qint64 percent = total > 0 ? done * 100 / total : 100;
        // Small steps of a long copy would repeat the same line.
        if (shown.first == percent && shown.second == label)
            return;
        // The last printed percent and label start as -1 and empty, so the first call always
        // prints.
        shown = {percent, label};
        if (!terminal) {
            err << percent << "% " << label << "\n";
        } else {
            constexpr int kWidth = 40;
            // E.g. 12% fills 12*40/100 = 4 of the 40 cells with '#'.
            const int filled = static_cast<int>(percent * kWidth / 100);
            err << "\r[" << QString(filled, QLatin1Char('#'))
                << QString(kWidth - filled, QLatin1Char('-')) << "] " << percent << "% " << label
                << "   ";
            // Ends the in-place line once done reaches total, so later output starts on a fresh
            // line.
            if (done >= total)
                err << "\n";
        }
        err.flush();
    };
}
