#pragma once

#include <QColor>

// The five row styles every grid shares. A styled cell has maroon text.
enum class GridStyle {
    None,        // the grid's own colours
    Cream,       // RGB 240,233,213
    LightYellow, // RGB 255,255,128
    MoneyGreen,  // RGB 192,220,192: audited rows
    Rose,        // RGB 241,201,213
    White,
};

namespace grid_palette {

// Invalid for GridStyle::None.
QColor background(GridStyle style);
// Maroon, RGB 128,0,0.
QColor styledText();

} // namespace grid_palette
