/*
 * Draws a grouped bar chart by hand. setData stores the categories and series, builds a tooltip
 * with every value per category, and asks for a repaint. paintEvent draws the bold title with the
 * legend on the same line, then scales every bar against the largest value. Each category gets an
 * equal slot of the plot width, and 80% of that slot is shared by the series' bars. A value is
 * written above its bar only when the text fits that bar's share of the slot.
 */
#include "bar_chart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

BarChart::BarChart(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title)) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void BarChart::setData(QStringList categories, std::vector<Series> series, int decimals,
                       QString suffix) {
    categories_ = std::move(categories);
    series_ = std::move(series);
    decimals_ = decimals;
    suffix_ = std::move(suffix);
    // Bars side by side carry no numbers; the tooltip gives them all.
    QStringList lines;
    for (int c = 0; c < categories_.size(); ++c) {
        QStringList parts;
        for (const Series& s : series_)
            if (c < int(s.values.size()))
                parts << (s.name.isEmpty() ? QString() : s.name + QStringLiteral(" ")) +
                             valueText(s.values[size_t(c)]);
        lines << categories_[c] + QStringLiteral("：") + parts.join(QStringLiteral("，"));
    }
    setToolTip(lines.join(QLatin1Char('\n')));
    update();
}

QString BarChart::valueText(double v) const {
    return QString::number(v, 'f', decimals_) + suffix_;
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(font());
    const int line = fm.height();
    QRect area = rect().adjusted(8, 4, -8, -4);

    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(area.left(), area.top() + line, title_);
    p.setFont(font());
    // The legend follows the title on the same line.
    int x = area.left() + QFontMetrics(bold).horizontalAdvance(title_) + 16;
    for (const Series& s : series_) {
        if (s.name.isEmpty())
            continue;
        p.fillRect(x, area.top() + line / 3, line * 2 / 3, line * 2 / 3, s.colour);
        x += line;
        p.drawText(x, area.top() + line, s.name);
        x += fm.horizontalAdvance(s.name) + 12;
    }
    // The plot area loses the title line, a 6px gap and a line for the value texts at the top, and
    // a label line plus 4px at the bottom.
    area.adjust(0, line + 6 + line, 0, -(line + 4)); // title above, value texts, labels below

    double top = 0;
    for (const Series& s : series_)
        for (double v : s.values)
            top = std::max(top, v);
    if (categories_.isEmpty() || area.height() <= 0)
        return;
    // When every value is zero or negative, top falls back to 1 so the scaling never divides by
    // zero; all bars then get zero height.
    if (top <= 0)
        top = 1;

    p.setPen(QColor(160, 160, 160));
    p.drawLine(area.bottomLeft(), area.bottomRight());
    const double slot = double(area.width()) / categories_.size();
    const int bars = std::max<int>(1, int(series_.size()));
    // Example: a 400px area with 4 categories gives 100px slots; with 2 series each bar is 40px
    // wide, and the first starts 10px into its slot. The 2px floor keeps bars visible when slots
    // are tiny.
    const double barWidth = std::max(2.0, (slot * 0.8) / bars);
    QFont small = font();
    small.setPointSizeF(std::max(6.0, font().pointSizeF() * 0.8));
    const QFontMetrics sfm(small);
    p.setFont(small);
    for (int c = 0; c < categories_.size(); ++c) {
        const double left = area.left() + c * slot + slot * 0.1;
        for (int s = 0; s < bars && s < int(series_.size()); ++s) {
            // A value missing from a short series is drawn as a zero bar labelled with zero.
            const double v = c < int(series_[s].values.size()) ? series_[s].values[c] : 0;
            const double h = std::max(0.0, v) / top * area.height();
            const QRectF bar(left + s * barWidth, area.bottom() - h, barWidth - 1, h);
            p.fillRect(bar, series_[s].colour);
            // A number wider than its bar's share of the slot would run into the next.
            const QString text = valueText(v);
            if (sfm.horizontalAdvance(text) <= slot / bars) {
                p.setPen(QColor(64, 64, 64));
                // The text rectangle reaches a whole slot past each side of the bar, so centring
                // never clips text that the width check has already passed.
                p.drawText(QRectF(left + s * barWidth - slot, bar.top() - sfm.height(),
                                  barWidth + 2 * slot, sfm.height()),
                           Qt::AlignHCenter | Qt::AlignBottom, text);
            }
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(area.left() + c * slot, area.bottom() + 2, slot, line),
                   Qt::AlignHCenter | Qt::AlignTop, categories_[c]);
    }
}
