#include "poppler.h"

#include <QFont>
#include <QHash>
#include <QProcess>
#include <QRawFont>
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

QString blockOf(char16_t first, char16_t last) {
    QString block;
    for (char16_t c = first; c <= last; ++c)
        block.append(QChar(c));
    return block;
}

// Radical -> the ideograph the print font draws with the same glyph.
QHash<QChar, QChar> radicalFolds() {
    const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    const QString ideographs = blockOf(0x4E00, 0x9FFF);
    const QString radicals = blockOf(0x2E80, 0x2FDF);
    const QList<quint32> ideographGlyphs = font.glyphIndexesForString(ideographs);
    const QList<quint32> radicalGlyphs = font.glyphIndexesForString(radicals);
    QHash<quint32, QChar> ideographOf;
    for (qsizetype i = ideographGlyphs.size() - 1; i >= 0; --i)
        if (ideographGlyphs[i] != 0)
            ideographOf.insert(ideographGlyphs[i], ideographs[i]);
    QHash<QChar, QChar> folds;
    for (qsizetype i = 0; i < radicalGlyphs.size(); ++i)
        if (const auto it = ideographOf.constFind(radicalGlyphs[i]); it != ideographOf.cend())
            folds.insert(radicals[i], *it);
    return folds;
}

QString folded(QString text) {
    static const QHash<QChar, QChar> folds = radicalFolds();
    for (QChar& c : text)
        c = folds.value(c, c);
    return text;
}

} // namespace

std::optional<QString> pdfText(const QString& pdfPath) {
    const auto text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    return text ? std::optional<QString>(folded(*text)) : std::nullopt;
}

std::optional<QString> pdfInfo(const QString& pdfPath) {
    return run(QStringLiteral("pdfinfo"), {pdfPath});
}
