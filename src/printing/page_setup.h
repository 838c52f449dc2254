#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

// The paper a template is laid out on. A template declares it in its head:
//   <meta name="page-size" content="A4">         A4, A5, or width x height in mm: "241x140"
//   <meta name="page-margins" content="10">      mm: one value, or "top right bottom left"
// Without them a template is an A4 page with 10 mm margins.
struct PageSetup {
    QSizeF sizeMm{210, 297};
    QMarginsF marginsMm{10, 10, 10, 10};

    QSizeF sizePoints() const;
    QMarginsF marginsPoints() const;
    // The paper with no device margins: the template's margins are inside the page.
    QPageLayout pageLayout() const;

    static PageSetup fromTemplate(const QString& templateText);
};
