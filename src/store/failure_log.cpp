/*
 * Writes one entry per failed statement to a per-day text file in the given folder. append builds
 * today's path and lets rotate set a full file aside and prune old files. It then appends the
 * time, the reason, the SQL and describeValues' summary, which shows numbers and only the sizes of
 * other values.
 */
#include "failure_log.h"

#include "money.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace failure_log {

namespace {

const QString kSuffix = QStringLiteral("Log.txt");
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Money is tested before the switch because it is not a built-in type; bool prints as 整数 1 or 0,
// and byte arrays and all other types give only their size.
QString describe(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("空");
    if (v.metaType() == QMetaType::fromType<Money>())
        return QStringLiteral("金额 ") + QString::number(v.value<Money>().yuan(), 'f', 2);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return QStringLiteral("整数 ") + QString::number(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral("整数 ") + v.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("小数 ") + v.toString();
    case QMetaType::QByteArray:
        return QStringLiteral("二进制(%1字节)").arg(v.toByteArray().size());
    default:
        return QStringLiteral("文本(%1字)").arg(v.toString().size());
    }
}

// Called only when today's file is missing or full; a full file is renamed to the current time
// with milliseconds, adding -2, -3 and so on until the name is free.
void rotate(const QDir& dir, const QString& current) {
    if (QFile(current).size() >= kMaxBytes) {
        const QString stem = dir.filePath(
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hhmmsszzz")));
        QString setAside = stem + kSuffix;
        for (int n = 2; QFile::exists(setAside); ++n)
            setAside = stem + QStringLiteral("-%1").arg(n) + kSuffix;
        QFile::rename(current, setAside);
    }
    // Names begin with the date, so they sort oldest first.
    QStringList names = dir.entryList({QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Name);
    // Stops at kMaxFiles - 1 files to leave room for the file append then creates: with 5 files
    // and kMaxFiles 5, the oldest goes.
    while (names.size() >= kMaxFiles)
        QFile::remove(dir.filePath(names.takeFirst()));
}

} // namespace

QString describeValues(const QVariantList& values) {
    QStringList parts;
    for (const QVariant& v : values)
        parts << describe(v);
    // An empty list gives just "0 个值", with no colon.
    return QStringLiteral("%1 个值").arg(values.size()) +
           (parts.isEmpty() ? QString() : QStringLiteral(": ") + parts.join(QStringLiteral(" | ")));
}

void append(const QString& folder, const QString& what, const QString& sql,
            const QVariantList& values) {
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QDir dir(folder);
    const QDateTime now = QDateTime::currentDateTime();
    const QString path = dir.filePath(now.toString(QStringLiteral("yyyy-MM-dd")) + kSuffix);
    if (!QFile::exists(path) || QFile(path).size() >= kMaxBytes)
        rotate(dir, path);
    QFile f(path);
    // A file that cannot be opened drops the entry silently.
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    // Reapplied on each append, limiting the file to owner read and write.
    f.setPermissions(kOwnerOnly);
    QTextStream out(&f);
    out << now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << '\t' << what << '\n'
        << "  SQL: " << sql << '\n'
        << "  values: " << describeValues(values) << '\n';
}

} // namespace failure_log
