#include "report.h"

#include "pdf_text_layer.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextFrame>
#include <algorithm>

namespace {

constexpr int kDotsPerMeterAt72Dpi = 2835; // 72 / 0.0254

// The font of every print; without a pinned family Chinese may come out in
// Japanese glyph shapes. No shaping: in runs of Latin letters the font would
// swap digits for glyphs that a PDF's text layer cannot name, and a document
// number copied out of a saved PDF would lose its digits.
QFont printFont() {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSizeF(10.5);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace

Report::Report(QString name, PageSetup page)
    : name_(std::move(name)), page_(page), metrics_(1, 1, QImage::Format_RGB32) {
    metrics_.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
    metrics_.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
}

Report::~Report() = default;

void Report::addPages(const QString& html) {
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(&metrics_);
    document->setUseDesignMetrics(true);
    document->setDefaultFont(printFont());
    document->setHtml(html);
    document->setPageSize(page_.sizePoints());
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    const QMarginsF m = page_.marginsPoints();
    frame.setLeftMargin(m.left());
    frame.setTopMargin(m.top());
    frame.setRightMargin(m.right());
    frame.setBottomMargin(m.bottom());
    document->rootFrame()->setFrameFormat(frame);
    documents_.push_back(std::move(document));
}

int Report::pageCount() const {
    int pages = 0;
    for (const auto& document : documents_)
        pages += document->pageCount();
    return pages;
}

QString Report::plainText() const {
    QStringList pages;
    for (const auto& document : documents_)
        pages << document->toPlainText();
    return pages.join(QLatin1Char('\n'));
}

bool Report::print(QPagedPaintDevice& device) const {
    // A printer may refuse margins below its own; its printable area is then
    // smaller and the page is scaled into it.
    if (!device.setPageLayout(page_.pageLayout()))
        device.setPageSize(page_.pageLayout().pageSize());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QSizeF paper = page_.sizePoints();
    const double scale = std::min(device.width() / paper.width(), device.height() / paper.height());
    bool first = true;
    for (const auto& document : documents_)
        for (int page = 0; page < document->pageCount(); ++page) {
            if (!first && !device.newPage())
                return false;
            first = false;
            paintPage(painter, *document, page, scale);
        }
    return painter.end();
}

void Report::paintPage(QPainter& painter, const QTextDocument& document, int page,
                       double scale) const {
    const QSizeF paper = document.pageSize();
    const QRectF area(0, page * paper.height(), paper.width(), paper.height());
    painter.save();
    painter.scale(scale, scale);
    painter.translate(0, -area.top());
    painter.setClipRect(area);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = area;
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

util::TextResult Report::savePdf(const QString& path) const {
    bool painted = false;
    {
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setTitle(name_);
        writer.setCreator(QStringLiteral("栾栖舍租房管理系统"));
        painted = print(writer);
    } // the file is complete once the writer is gone
    if (painted && QFileInfo(path).size() > 0 && nameGlyphsByCommonIdeographs(path))
        return util::TextResult::success(path);
    return util::TextResult::failure(QStringLiteral("保存PDF文件失败：") + path);
}

bool Report::nameGlyphsByCommonIdeographs(const QString& path) {
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pdf = written.readAll();
    written.close();
    const QByteArray renamed = withCommonIdeographs(pdf, printFont());
    if (renamed == pdf)
        return true;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(renamed) == renamed.size() &&
           file.commit();
}
