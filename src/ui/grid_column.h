#pragma once

#include "cell_format.h"
#include "grid_palette.h"

#include <QString>

// One column of a data grid: the model column it shows (for a query model the
// SQL column name; matched without regard to case), its caption, how values
// look, an initial width (0: the grid's default) and a palette style for the
// whole column. The caption is what saved layouts know the column by.
struct GridColumn {
    QString field;
    QString caption;
    ColumnFormat format = ColumnFormat::Auto;
    int width = 0;
    GridStyle style = GridStyle::None;
};
