/*
 * Maps each style to its background colour, invalid for None so that callers fall back to the
 * view's own colours, and gives the one text colour for styled cells.
 */
#include "grid_palette.h"

namespace grid_palette {

QColor background(GridStyle style) {
    switch (style) {
    case GridStyle::None:
        return {};
    case GridStyle::Cream:
        return QColor(240, 233, 213);
    case GridStyle::LightYellow:
        return QColor(255, 255, 128);
    case GridStyle::MoneyGreen:
        return QColor(192, 220, 192);
    case GridStyle::Rose:
        return QColor(241, 201, 213);
    case GridStyle::White:
        return QColor(255, 255, 255);
    }
    return {};
}

QColor styledText() {
    return QColor(128, 0, 0);
}

} // namespace grid_palette
