/*
 * Runs poppler's command-line tools for the PDF tests: run returns nullopt when the tool is not on
 * the PATH, an empty string when it does not finish within 30 seconds or exits non-zero, and
 * otherwise its standard output decoded as UTF-8.
 */
#include "poppler.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

std::optional<QString> run(const QString& tool, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

std::optional<QString> pdfText(const QString& pdfPath) {
    // '-' as the output file sends the text to standard output, and -layout keeps the page's
    // column layout.
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), pdfPath,
                QStringLiteral("-")});
}

std::optional<QString> pdfInfo(const QString& pdfPath) {
    return run(QStringLiteral("pdfinfo"), {pdfPath});
}
