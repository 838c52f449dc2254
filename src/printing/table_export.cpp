/*
 * Finds where an export file goes and writes the table there. The export right is checked first,
 * then the export folder is made, then the workbook is written. The path is built from a
 * cleaned-up name and the time, with a number added when that name is already taken.
 */
#include "table_export.h"

#include "clock.h"
#include "tdm.h"
#include "xlsx_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString fileNamePart(const QString& name) {
    // The name is cut to 60 characters before the replacement; since each bad character becomes
    // one "_", the length stays the same.
    QString part = name.trimmed().left(60);
    part.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")),
                 QStringLiteral("_"));
    // A name that is blank after trimming becomes "export".
    return part.isEmpty() ? QStringLiteral("export") : part;
}

} // namespace

QString exportFilePath(const QString& dataFolder, const QString& name, const QDateTime& at,
                       const QString& extension) {
    const QDir folder(QDir(dataFolder).filePath(QStringLiteral("export")));
    const QString stem =
        fileNamePart(name) + QLatin1Char('-') + at.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString path = folder.filePath(stem + QLatin1Char('.') + extension);
    // A taken stem.xlsx is followed by stem-2.xlsx, stem-3.xlsx and so on, up to the first name
    // not yet on disk.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(stem + QStringLiteral("-%1.").arg(n) + extension);
    return path;
}

util::TextResult exportTable(const TDM& tdm, const QString& name, const QAbstractItemModel& model,
                             const QList<int>& columns) {
    // The right is checked before anything touches the disk.
    if (!tdm.session().mayExport())
        return util::TextResult::failure(kNoExportRight);
    const QString path = exportFilePath(tdm.dataFolder(), name, tdm.clock().now());
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return util::TextResult::failure(QStringLiteral("无法建立导出文件夹：") +
                                         QFileInfo(path).absolutePath());
    return writeXlsx(path, name, model, columns);
}
