/*
 * Collects labelled fields and buttons as unbreakable pieces and, in finish(), packs them greedily
 * into rows of the group box's vertical layout.
 */
#include "search_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A 1366-pixel laptop screen less the window's frame, margins and the room a
// row's spacing takes.
constexpr int kRowWidth = 1100;

int widthOf(const std::vector<QWidget*>& piece) {
    int width = 0;
    for (const QWidget* w : piece)
        width += w->sizeHint().width();
    return width;
}

} // namespace

SearchStrip::SearchStrip(QWidget* parent)
    : QGroupBox(QStringLiteral("快速定位"), parent), rows_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("searchBox"));
}

void SearchStrip::addLabelled(const QString& label, QWidget* field) {
    pieces_.push_back({new QLabel(label, this), field});
}

QLineEdit* SearchStrip::addEdit(const QString& label, const QString& objectName,
                                const QString& text) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(objectName);
    edit->setMinimumWidth(110);
    addLabelled(label, edit);
    return edit;
}

QPushButton* SearchStrip::addButton(const QString& caption, const QString& objectName) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    pieces_.push_back({button});
    return button;
}

void SearchStrip::finish() {
    QHBoxLayout* row = nullptr;
    int used = 0;
    for (const std::vector<QWidget*>& piece : pieces_) {
        const int width = widthOf(piece);
        // A piece starts a new row when it would push a non-empty row past kRowWidth; an empty row
        // always takes it, so a piece wider than the limit gets a row of its own.
        if (!row || (used > 0 && used + width > kRowWidth)) {
            if (row)
                row->addStretch(1);
            row = new QHBoxLayout;
            rows_->addLayout(row);
            used = 0;
        }
        for (QWidget* w : piece)
            row->addWidget(w);
        // Spacing counts once per widget, a negative value as 0. With spacing 6, a 600-pixel
        // two-widget piece leaves used at 612, a 400-pixel one fits (1024 after), and a 300-pixel
        // one starts a new row.
        used += width + std::max(row->spacing(), 0) * static_cast<int>(piece.size());
    }
    if (row)
        row->addStretch(1);
    // Emptied so a second call adds nothing more.
    pieces_.clear();
}
