/*
 * Names and writes tenant photos. save checks the image, creates <dataFolder>/image, and builds
 * the file name through fileName, which passes the base through safeForFileName and appends a time
 * stamp; it writes a JPEG there and returns its cleaned path.
 */
#include "photo_files.h"

#include <QDir>
#include <QImageWriter>
#include <QRegularExpression>

namespace photo_files {

namespace {

constexpr int kJpegQuality = 75;

QString safeForFileName(QString text) {
    // Backslash, slash, colon, wildcards, quote, angle brackets, pipe and control characters each
    // become an underscore, so "a/b" gives "a_b".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    text.replace(unsafe, QStringLiteral("_"));
    // Names made only of dots ("..") would climb out of the folder.
    if (!text.isEmpty() && text.count(QLatin1Char('.')) == text.size())
        text.fill(QLatin1Char('_'));
    return text;
}

} // namespace

QString baseName(const QString& clientName, const QString& idNumber) {
    return clientName.trimmed() + QLatin1Char('_') + idNumber.trimmed();
}

QString fileName(const QString& base, const QDateTime& at) {
    return safeForFileName(base) + QLatin1Char('_') +
           at.toString(QStringLiteral("yyyyMMddhhssmm")) + QStringLiteral(".jpg");
}

util::TextResult save(const QImage& picture, const QString& dataFolder, const QString& base,
                      const QDateTime& at) {
    if (picture.isNull())
        return util::TextResult::failure(QStringLiteral("没有照片可以保存，请先拍照"));
    QDir folder(dataFolder);
    // mkpath also succeeds when the folder already exists, so only a failure to create it stops
    // the save.
    if (!folder.mkpath(QStringLiteral("image")))
        return util::TextResult::failure(QStringLiteral("无法建立照片文件夹：") +
                                         folder.filePath(QStringLiteral("image")));
    const QString path = folder.filePath(QStringLiteral("image/") + fileName(base, at));
    QImageWriter writer(path, "jpg");
    writer.setQuality(kJpegQuality);
    writer.setOptimizedWrite(true);
    if (!writer.write(picture))
        return util::TextResult::failure(QStringLiteral("照片保存失败：") + writer.errorString());
    return util::TextResult::success(QDir::cleanPath(path));
}

} // namespace photo_files
