/*
 * Resolves a template name to name.html in the first of the given folders that holds it. Only
 * names made of ASCII letters, digits, "_" and "-" are looked up at all, so a name holding "/" or
 * "." fails with the same not-found message.
 */
#include "template_lookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace report_templates {

namespace {

const QString kReport = QStringLiteral("report");

bool isPlainName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return plain.match(name).hasMatch();
}

} // namespace

QStringList searchFolders(const QString& dataFolder) {
    // The order is the search order; the last entry is a path fixed when the program is built.
    return {QDir(dataFolder).filePath(kReport),
            QDir(QCoreApplication::applicationDirPath()).filePath(kReport),
            QStringLiteral(LQS_REPORT_SOURCE_DIR)};
}

util::TextResult find(const QStringList& folders, const QString& name) {
    const QString file = name + QStringLiteral(".html");
    if (isPlainName(name))
        for (const QString& folder : folders)
            if (const QString path = QDir(folder).filePath(file); QFileInfo(path).isFile())
                return util::TextResult::success(path);
    return util::TextResult::failure(QStringLiteral("没有找到打印模板：report/") + file);
}

} // namespace report_templates
