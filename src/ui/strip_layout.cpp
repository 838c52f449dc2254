/*
 * Gives each link of a wrapping strip its top-left point: place walks the widths left to right and
 * takes each line's top from lineTop.
 */
#include "strip_layout.h"

#include <algorithm>

namespace strip_layout {

int lineTop(int line, int lineHeight) {
    static constexpr int kSteps[] = {17, 19};
    int top = 6;
    for (int i = 0; i < line; ++i)
        top += std::max(i == 0 ? kSteps[0] : kSteps[1], lineHeight);
    return top;
}

std::vector<QPoint> place(const std::vector<int>& linkWidths, int stripWidth, int lineHeight) {
    std::vector<QPoint> out;
    int x = kLeft;
    int line = 0;
    for (int w : linkWidths) {
        if (x != kLeft && x + w > stripWidth - kRightReserve) {
            x = kLeft;
            ++line;
        }
        out.emplace_back(x, lineTop(line, lineHeight));
        x += w + kGap;
    }
    return out;
}

} // namespace strip_layout
