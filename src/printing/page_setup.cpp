/*
 * Reads the paper size and margins that a template declares in meta tags, and converts them to
 * points and to a QPageLayout. fromTemplate starts from A4 with 10 mm margins. It replaces the
 * size, and then the margins, only with values that parse and pass the range checks, so a bad or
 * missing tag keeps the default without any error. The margins are checked against the size
 * already chosen.
 */
#include "page_setup.h"

#include <QPageSize>
#include <QRegularExpression>

namespace {

// 72 points per inch over 25.4 mm per inch; an A4 width of 210 mm becomes about 595.3 pt.
constexpr double kPointsPerMm = 72.0 / 25.4;

// The content of <meta name="NAME" content="...">, attributes in either order.
QString metaContent(const QString& html, const QString& name) {
    // The whole tag is matched first, and its name and content are then looked for inside it, so
    // attribute order does not matter. The first tag with the name wins; with no such tag the
    // result is empty.
    const QRegularExpression meta(QStringLiteral("<meta\\s[^>]*>"),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression nameAttr(
        QStringLiteral("name\\s*=\\s*[\"']%1[\"']").arg(QRegularExpression::escape(name)),
        QRegularExpression::CaseInsensitiveOption);
    // The value stops at the first quote of either kind.
    const QRegularExpression contentAttr(QStringLiteral("content\\s*=\\s*[\"']([^\"']*)[\"']"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = meta.globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured(0);
        if (nameAttr.match(tag).hasMatch())
            return contentAttr.match(tag).captured(1).trimmed();
    }
    return {};
}

std::optional<QSizeF> parseSize(const QString& text) {
    if (text.compare(QStringLiteral("A4"), Qt::CaseInsensitive) == 0)
        return QSizeF(210, 297);
    if (text.compare(QStringLiteral("A5"), Qt::CaseInsensitive) == 0)
        return QSizeF(148, 210);
    // Matches width, then x, X or ×, then height, with optional spaces and decimals: "241x140" and
    // "241 × 140.5" both match.
    const QRegularExpression wxh(
        QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*[xX×]\\s*(\\d+(?:\\.\\d+)?)$"));
    const auto m = wxh.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QSizeF size(m.captured(1).toDouble(), m.captured(2).toDouble());
    // Either side outside 20..2000 mm rejects the size, and the default stays.
    if (size.width() < 20 || size.height() < 20 || size.width() > 2000 || size.height() > 2000)
        return std::nullopt;
    return size;
}

std::optional<QMarginsF> parseMargins(const QString& text) {
    QList<double> v;
    for (const QString& part :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double mm = part.toDouble(&ok);
        // A single non-number, or a value outside 0..100 mm, rejects the whole list.
        if (!ok || mm < 0 || mm > 100)
            return std::nullopt;
        v << mm;
    }
    // An empty text gives no values and falls through to nullopt, as do two or three values.
    if (v.size() == 1)
        return QMarginsF(v[0], v[0], v[0], v[0]);
    // The text is top right bottom left, but QMarginsF takes left, top, right, bottom: "5 10 15
    // 20" gives left 20, top 5, right 10, bottom 15.
    if (v.size() == 4)
        return QMarginsF(v[3], v[0], v[1], v[2]);
    return std::nullopt;
}

} // namespace

QSizeF PageSetup::sizePoints() const {
    return sizeMm * kPointsPerMm;
}

QMarginsF PageSetup::marginsPoints() const {
    return marginsMm * kPointsPerMm;
}

QPageLayout PageSetup::pageLayout() const {
    // The paper size is passed upright, and wider paper is marked as landscape: 241x140 becomes
    // 140x241 in landscape.
    const bool landscape = sizeMm.width() > sizeMm.height();
    const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

PageSetup PageSetup::fromTemplate(const QString& templateText) {
    PageSetup page;
    if (const auto size = parseSize(metaContent(templateText, QStringLiteral("page-size"))))
        page.sizeMm = *size;
    const auto margins = parseMargins(metaContent(templateText, QStringLiteral("page-margins")));
    // Margins that leave no room for the page's content are a typing error in the template.
    if (margins && margins->left() + margins->right() < page.sizeMm.width() - 10 &&
        margins->top() + margins->bottom() < page.sizeMm.height() - 10)
        page.marginsMm = *margins;
    return page;
}
