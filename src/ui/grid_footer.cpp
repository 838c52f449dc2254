/*
 * Paints the footer strip by mapping each cell's logical column to its header section's viewport
 * position and width, so the texts follow resizing, moving and horizontal scrolling. Header and
 * scroll bar signals only schedule a repaint. Cells for hidden or out-of-range columns are
 * dropped.
 */
#include "grid_footer.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace {
constexpr int kPadding = 4;
}

GridFooter::GridFooter(QTableView* view, QWidget* parent) : QWidget(parent), view_(view) {
    QHeaderView* header = view->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::setCells(std::vector<Cell> cells) {
    cells_ = std::move(cells);
    update();
}

QSize GridFooter::sizeHint() const {
    return {0, fontMetrics().height() + 2 * kPadding};
}

std::vector<GridFooter::Placed> GridFooter::placed() const {
    const QHeaderView* header = view_->horizontalHeader();
    std::vector<Placed> out;
    for (const Cell& c : cells_)
        if (c.column >= 0 && c.column < header->count() && !header->isSectionHidden(c.column))
            out.push_back(
                {&c, header->sectionViewportPosition(c.column), header->sectionSize(c.column)});
    // Sorting by x puts the cells in on-screen order, which can differ from logical order once
    // columns are moved; the widening below needs the x of the next visible cell.
    std::sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) { return a.x < b.x; });
    // A left-aligned text may use the empty footer cells up to the next text.
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].cell->leftAligned) {
            // Example: a left-aligned count at x 0 and width 60, with the next text at x 200, gets
            // width 200; the last cell runs to the viewport's right edge.
            const int end = i + 1 < out.size() ? out[i + 1].x : view_->viewport()->width();
            out[i].width = std::max(out[i].width, end - out[i].x);
        }
    return out;
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Section positions are relative to the viewport, so the viewport's left offset within the
    // view is added, and the clip keeps texts inside the viewport's span.
    const QRect viewport = view_->viewport()->geometry();
    p.setClipRect(QRect(viewport.left(), 0, viewport.width(), height()));
    p.setPen(palette().color(QPalette::ButtonText));
    for (const Placed& c : placed()) {
        const QRect r(viewport.left() + c.x + kPadding, 0, c.width - 2 * kPadding, height());
        const Qt::Alignment align =
            (c.cell->leftAligned ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        p.drawText(r, static_cast<int>(align), c.cell->text);
    }
}
