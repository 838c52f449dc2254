#pragma once

#include <QPoint>
#include <vector>

// Where the links of a building strip go. Links follow each other 17 pixels
// apart; a link that would end within 30 pixels of the right edge starts a
// new line at the left. Lines begin at 6, 23 and 42 pixels and then go on
// every 19 pixels, each step widened to the line height when the font needs
// more. The first link of a line never wraps.
namespace strip_layout {

constexpr int kLeft = 8;
constexpr int kGap = 17;
constexpr int kRightReserve = 30;

std::vector<QPoint> place(const std::vector<int>& linkWidths, int stripWidth, int lineHeight);
// The top of line `line` (0-based).
int lineTop(int line, int lineHeight);

} // namespace strip_layout
