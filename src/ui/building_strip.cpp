/*
 * Implements a wrapping strip of clickable text links: "全部楼栋" first, then one link per building
 * code, each emitting buildingChosen with its code. strip_layout::place turns the links' preferred
 * widths and a given width into positions. relayout moves every link to its position on each
 * resize. heightForWidth reports the last position's y plus one line and a small margin, so the
 * parent layout gives the strip just enough lines.
 */
#include "building_strip.h"

#include "strip_layout.h"

#include <QMouseEvent>

namespace {
constexpr int kBottomMargin = 4;
}

StripLink::StripLink(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("color: #0000ff; text-decoration: underline;"));
    adjustSize();
}

void StripLink::mouseReleaseEvent(QMouseEvent* event) {
    // The click counts only when the left button is released inside the label, so pressing and
    // dragging off the link does not emit it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

BuildingStrip::BuildingStrip(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Even with no codes the strip gets its "全部楼栋" link, so links_ is not empty after
    // construction; minimumSizeHint relies on this through links_.first().
    setBuildings({});
}

void BuildingStrip::setBuildings(const QStringList& codes) {
    // The old links are deleted before the new ones are built, so a repeated call leaves no stale
    // links behind.
    qDeleteAll(links_);
    links_.clear();
    codes_ = codes;
    auto add = [this](const QString& text, const QString& name, const QString& code) {
        auto* link = new StripLink(text, this);
        link->setObjectName(name);
        connect(link, &StripLink::clicked, this, [this, code] { emit buildingChosen(code); });
        link->show();
        links_ << link;
    };
    add(QStringLiteral("全部楼栋"), QStringLiteral("allBuildings"), QString());
    for (const QString& code : codes)
        add(code, QStringLiteral("building_") + code, code);
    relayout();
    updateGeometry();
}

StripLink* BuildingStrip::link(const QString& code) const {
    if (code.isEmpty())
        return links_.value(0);
    const int i = static_cast<int>(codes_.indexOf(code));
    // Code i owns link i+1 because index 0 holds "全部楼栋"; an unknown code gives null.
    return i < 0 ? nullptr : links_.value(i + 1);
}

int BuildingStrip::lineHeight() const {
    return fontMetrics().height();
}

std::vector<QPoint> BuildingStrip::placeFor(int width) const {
    std::vector<int> widths;
    for (const StripLink* l : links_)
        widths.push_back(l->sizeHint().width());
    return strip_layout::place(widths, width, lineHeight());
}

int BuildingStrip::lineOf(const QString& code) const {
    const StripLink* l = link(code);
    if (!l)
        return -1;
    int line = 0;
    // Counts the line tops that lie at or above the link's y, which gives its 0-based line.
    while (strip_layout::lineTop(line + 1, lineHeight()) <= l->y())
        ++line;
    return line;
}

int BuildingStrip::heightForWidth(int width) const {
    const std::vector<QPoint> at = placeFor(width);
    return at.back().y() + lineHeight() + kBottomMargin;
}

QSize BuildingStrip::sizeHint() const {
    const int width = 600;
    return {width, heightForWidth(width)};
}

QSize BuildingStrip::minimumSizeHint() const {
    return {links_.first()->sizeHint().width() + strip_layout::kLeft, heightForWidth(width())};
}

void BuildingStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void BuildingStrip::relayout() {
    const std::vector<QPoint> at = placeFor(width());
    for (int i = 0; i < links_.size(); ++i) {
        links_[i]->move(at[static_cast<size_t>(i)]);
        links_[i]->resize(links_[i]->sizeHint());
    }
    // Only a change in height needs the parent layout to give the strip new geometry.
    if (height() != heightForWidth(width()))
        updateGeometry();
}
