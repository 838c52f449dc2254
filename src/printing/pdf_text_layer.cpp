/*
 * Builds, once per font family, a table from rare CJK code points to the common ideograph that the
 * font draws with the same glyph. It then rewrites the destination codes in a PDF's bfchar and
 * bfrange sections in place. renameSections finds each section and hands renameLine one line at a
 * time. renameLine replaces only 4-digit codes with 4-digit codes, so the byte length of the PDF
 * never changes.
 */
#include "pdf_text_layer.h"

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>

namespace {

// Both ends are inclusive; the callers pass ranges that end well below 0xFFFF.
QString blockOf(char16_t first, char16_t last) {
    QString block;
    for (char16_t c = first; c <= last; ++c)
        block.append(QChar(c));
    return block;
}

// Code points below the common ideographs (radicals, extension A) -> the
// common ideograph (U+4E00..U+9FFF) the font draws with the same glyph.
QHash<char16_t, char16_t> commonIdeographs(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QString common = blockOf(0x4E00, 0x9FFF);
    const QString rare = blockOf(0x2E80, 0x2FDF) + blockOf(0x3400, 0x4DBF);
    const QList<quint32> commonGlyphs = raw.glyphIndexesForString(common);
    const QList<quint32> rareGlyphs = raw.glyphIndexesForString(rare);
    QHash<quint32, char16_t> byGlyph;
    // Walks backwards so that, when several common ideographs share a glyph, the lowest code point
    // is inserted last and wins. Glyph 0, meaning not in the font, is skipped.
    for (qsizetype i = commonGlyphs.size() - 1; i >= 0; --i)
        if (commonGlyphs[i] != 0)
            byGlyph.insert(commonGlyphs[i], common[i].unicode());
    QHash<char16_t, char16_t> renames;
    for (qsizetype i = 0; i < rareGlyphs.size(); ++i)
        if (const auto it = byGlyph.constFind(rareGlyphs[i]); rareGlyphs[i] && it != byGlyph.cend())
            renames.insert(rare[i].unicode(), *it);
    return renames;
}

// One line of a bfchar or bfrange section: "<src> <dst>", "<lo> <hi> [<dst> ...]"
// or "<lo> <hi> <dst>", the last counting up from dst; only a single-code
// range of that form can be renamed without renaming its neighbours.
void renameLine(QByteArray& pdf, qsizetype begin, qsizetype end, int sources,
                const QHash<char16_t, char16_t>& renames) {
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    const QString line = QString::fromLatin1(pdf.mid(begin, end - begin));
    QList<QRegularExpressionMatch> codes;
    for (auto it = hex.globalMatch(line); it.hasNext();)
        codes << it.next();
    // A line with no code after its sources has no destination to rename.
    if (codes.size() <= sources)
        return;
    // In the counting form, "<0041> <0043> <2F47>" maps three codes in a row and is left alone.
    // "<0041> <0041> <2F47>" maps one code and can be renamed.
    const bool counting = sources == 2 && !line.contains(QLatin1Char('['));
    if (counting && codes[0].captured(1) != codes[1].captured(1))
        return;
    for (qsizetype i = sources; i < codes.size(); ++i) {
        // Only single 4-digit codes are looked up. The replacement is also 4 uppercase digits with
        // leading zeros (for example 65E5), which keeps every later offset valid.
        if (codes[i].capturedLength(1) != 4)
            continue;
        const auto to = renames.constFind(char16_t(codes[i].captured(1).toUShort(nullptr, 16)));
        if (to != renames.cend())
            pdf.replace(begin + codes[i].capturedStart(1), 4,
                        QByteArray::number(*to, 16).toUpper().rightJustified(4, '0'));
    }
}

void renameSections(QByteArray& pdf, const QByteArray& open, const QByteArray& close, int sources,
                    const QHash<char16_t, char16_t>& renames) {
    // The next search starts from the section's closing keyword. An opening keyword with no
    // closing one ends the scan.
    for (qsizetype at = pdf.indexOf(open); at >= 0; at = pdf.indexOf(open, at)) {
        const qsizetype end = pdf.indexOf(close, at);
        if (end < 0)
            return;
        // Starts on the line after the opening keyword; the last line is cut at the closing
        // keyword.
        for (qsizetype line = pdf.indexOf('\n', at) + 1; line > 0 && line < end;) {
            qsizetype lineEnd = pdf.indexOf('\n', line);
            if (lineEnd < 0 || lineEnd > end)
                lineEnd = end;
            renameLine(pdf, line, lineEnd, sources, renames);
            line = lineEnd + 1;
        }
        at = end;
    }
}

} // namespace

QByteArray withCommonIdeographs(QByteArray pdf, const QFont& font) {
    // Kept for the life of the process, keyed by family, so each table is built at most once.
    static QHash<QString, QHash<char16_t, char16_t>> byFamily;
    auto known = byFamily.find(font.family());
    if (known == byFamily.end())
        known = byFamily.insert(font.family(), commonIdeographs(font));
    const QHash<char16_t, char16_t>& renames = *known;
    // A bfchar line has one source code before its destination, and a bfrange line has two.
    renameSections(pdf, "beginbfchar", "endbfchar", 1, renames);
    renameSections(pdf, "beginbfrange", "endbfrange", 2, renames);
    return pdf;
}
