/*
 * Paints band captions over the columns of a QTableView's horizontal header. Each band's extent is
 * worked out again from the live header on every paint. The constructor only schedules a repaint
 * when sections resize or move, when header geometry changes or when the view scrolls sideways, so
 * no positions are cached. Columns are matched to bands by their header caption text, so a band
 * follows its columns wherever they are moved.
 */
#include "band_header.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>
#include <climits>

BandHeader::BandHeader(QTableView* view, QList<Band> bands, QWidget* parent)
    : QWidget(parent), view_(view), bands_(std::move(bands)) {
    QHeaderView* header = view->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QSize BandHeader::sizeHint() const {
    return {view_->sizeHint().width(), view_->horizontalHeader()->sizeHint().height()};
}

void BandHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QHeaderView* header = view_->horizontalHeader();
    if (!header->model())
        return;
    // Where the header's viewport starts, in this widget's coordinates.
    const int origin =
        header->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    for (const Band& band : bands_) {
        int left = INT_MAX;
        int right = INT_MIN;
        for (int column = 0; column < header->count(); ++column) {
            const QString caption =
                header->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            if (header->isSectionHidden(column) || !band.columns.contains(caption))
                continue;
            const int x = header->sectionViewportPosition(column);
            left = std::min(left, x);
            right = std::max(right, x + header->sectionSize(column));
        }
        // When no visible column matched, left stays INT_MAX, and the band is skipped.
        if (left >= right)
            continue;
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = QRect(origin + left, 0, right - left, height());
        option.text = band.caption;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        painter.save();
        // Clipping to the header's width keeps a band that is partly scrolled off from spilling
        // past the table's edge.
        painter.setClipRect(QRect(origin, 0, header->width(), height()));
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        painter.restore();
    }
}
