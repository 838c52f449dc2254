#include "cli_support.h"

#include "clock.h"
#include "login_service.h"
#include "row.h"
#include "tdm.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

QString CliRun::option(const QString& name) const {
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

int refuse(CliRun& run, const QString& message, int code) {
    run.err << message << "\n";
    return code;
}

std::unique_ptr<TDM> openSignedIn(CliRun& run) {
    if (!QFileInfo::exists(QDir(run.dir).filePath(QStringLiteral("fw.db")))) {
        run.err << "数据文件夹中没有数据库 fw.db: " << run.dir << "\n";
        return nullptr;
    }
    static SystemClock clock;
    auto dm = std::make_unique<TDM>(run.dir, clock);
    if (Outcome o = dm->connect(); !o) {
        refuse(run, o.message);
        return nullptr;
    }
    QString code = run.option(QStringLiteral("--operator"));
    if (code.isEmpty())
        code = QStringLiteral("system");
    if (Outcome o = signInOperator(*dm, code, qEnvironmentVariable("LUANQISHE_PASSWORD")); !o) {
        refuse(run, o.message);
        return nullptr;
    }
    dm->session().functionTitle = QStringLiteral("命令行");
    return dm;
}

namespace {

QJsonObject toJson(const QVariantMap& row) {
    QJsonObject o;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        o.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return o;
}

} // namespace

void printJsonRow(QTextStream& out, const QVariantMap& row) {
    out << QString::fromUtf8(QJsonDocument(toJson(row)).toJson(QJsonDocument::Compact)) << "\n";
}

void printJsonRow(QTextStream& out, const Row& row) {
    QVariantMap map;
    for (int i = 0; i < row.columnCount(); ++i)
        map.insert(row.columnName(i), row.valueAt(i));
    printJsonRow(out, map);
}
