/*
 * Builds the warning shown before a plain database file replaces the data. The warning names the
 * chosen file and its modification time and lists row counts from the checked copy. The counts
 * come from a read-only, immutable look at the staged copy, so reading them writes nothing beside
 * it.
 */
#include "unsealed_copy.h"

#include "sqlite_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace unsealed_copy {

namespace {

// Pairs a caption with a query whose first row holds a count.
struct Counted {
    const char* caption;
    const char* sql;
};

constexpr Counted kCounts[] = {
    {"房间", "select count(*) from baseinfo where flag=4"},
    {"客户", "select count(*) from baseinfo where flag=2"},
    {"入住记录", "select count(*) from client_into"},
    {"收费单", "select count(*) from cb"},
    {"退房记录", "select count(*) from tf"},
};

// Each caption gets "?" when the file did not open, its query failed, or the query returned no
// row. The other counts are still shown.
QString counts(const QString& stagedPath) {
    SqliteFile file(stagedPath, SqliteFile::Mode::Inspect);
    QStringList parts;
    for (const Counted& c : kCounts) {
        std::optional<QStringList> n;
        if (file.isOpen())
            n = file.column(QLatin1String(c.sql));
        const QString value = n && !n->isEmpty() ? n->first() : QStringLiteral("?");
        parts << QStringLiteral("%1 %2").arg(QString::fromUtf8(c.caption), value);
    }
    // The parts are joined with a full-width comma to match the Chinese text around them.
    return parts.join(QStringLiteral("，"));
}

} // namespace

QString notice(const QString& chosenFile, const QString& stagedPath) {
    // The file's time comes from chosenFile, while the counts come from stagedPath.
    const QDateTime modified = QFileInfo(chosenFile).lastModified();
    return QStringLiteral("所选文件不是本程序的备份文件(.jbk)，没有校验码，无法确认其中的数据"
                          "未被改动过。\n文件: %1\n文件时间: %2\n数据: %3")
        .arg(QDir::toNativeSeparators(chosenFile),
             modified.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), counts(stagedPath));
}

} // namespace unsealed_copy
