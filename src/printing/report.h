#pragma once

#include "page_setup.h"
#include "util/text_result.h"

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

// A prepared print: the filled template of every data-set row, each starting
// on a new page, laid out on the template's paper. It paints onto any paged
// device: the preview, a printer, a PDF file.
class Report {
public:
    Report(QString name, PageSetup page);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // One row's filled template; it takes as many pages as its content needs.
    void addPages(const QString& html);

    const QString& name() const { return name_; }
    const PageSetup& page() const { return page_; }
    int pageCount() const;
    // The text of every page, for checks and searches.
    QString plainText() const;

    // Sets the device to the template's paper and paints every page; false
    // when the device cannot be painted on.
    bool print(QPagedPaintDevice& device) const;
    // The error is the one to show; the value is the path written.
    util::TextResult savePdf(const QString& path) const;

private:
    static bool nameGlyphsByCommonIdeographs(const QString& path);
    void paintPage(QPainter& painter, const QTextDocument& document, int page, double scale) const;

    QString name_;
    PageSetup page_;
    // Lays the documents out in points (72 per inch) whatever the screen, so a
    // page looks the same in the preview, on paper and in a PDF.
    QImage metrics_;
    std::vector<std::unique_ptr<QTextDocument>> documents_;
};
