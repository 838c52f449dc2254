#pragma once

#include "settings.h"

// What deposit i (0..3, columns yj1..yj4) is called: its fields.ini name, else
// the name the forms and grids have always used for it.
QString depositName(const FieldNames& names, int i);
